// What the page tests of screens share: the element each test draws into, the look-ups of what
// it drew, the toasts it showed, and the wait for its pending work.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach } from 'vitest';
import { type Toast, subscribeToToasts } from './frame/toast';

// Lets a screen's pending work run: its answered promises and redraws, and its timers due
// within `ms`.
export const settle = (ms = 0) => act(async () => void (await new Promise((resolve) => setTimeout(resolve, ms))));

// One element for the file's tests, in the document while each runs; afterwards what the test
// drew is unmounted and the element taken out. Called before the file's own hooks, so that the
// element is in the document when they run.
export function testScreen() {
  const root = document.createElement('div');
  beforeEach(() => void document.body.append(root));
  afterEach(() => {
    act(() => render(null, root));
    root.remove();
  });

  const find = <T extends Element = HTMLElement>(selector: string) => root.querySelector(selector) as T;
  const texts = (selector: string) => [...root.querySelectorAll(selector)].map((cell) => cell.textContent?.trim());
  const button = (label: string) =>
    [...root.querySelectorAll('button')].find((candidate) => candidate.textContent?.trim() === label)!;
  // The field's whole text at once, as a paste leaves it.
  async function type(selector: string, value: string, event = 'input') {
    const field = find<HTMLInputElement>(selector);
    field.value = value;
    await act(() => void field.dispatchEvent(new Event(event, { bubbles: true })));
  }
  return { root, find, texts, button, type };
}

// The toasts each test shows, in order, each as `as` writes it.
export function shownToasts(): Toast[];
export function shownToasts<T>(as: (toast: Toast) => T): T[];
export function shownToasts(as = (toast: Toast): unknown => toast): unknown[] {
  const shown: unknown[] = [];
  let unsubscribe = () => {};
  beforeEach(() => {
    shown.length = 0;
    unsubscribe = subscribeToToasts((toast) => shown.push(as(toast)));
  });
  afterEach(() => unsubscribe());
  return shown;
}
