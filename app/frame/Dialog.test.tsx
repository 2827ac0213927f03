import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { testScreen } from '../testScreen';
import { Dialog, dialogIsOpen } from './Dialog';

const { root } = testScreen();
let opener: HTMLButtonElement;
const keyOn = (target: Element, key: string, shiftKey = false) =>
  act(() => void target.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true })));

beforeEach(() => {
  opener = document.createElement('button');
  document.body.append(opener);
  opener.focus();
});
afterEach(() => opener.remove());

describe('Dialog', () => {
  it('takes the focus on its first field, keeps keys from the window and gives the focus back', () => {
    const behind = vi.fn();
    window.addEventListener('keydown', behind);
    act(() =>
      render(
        <Dialog label="Change PIN">
          <button>Close</button>
          <input id="first" />
          <input id="second" />
        </Dialog>,
        root,
      ),
    );
    expect(document.activeElement?.id).toBe('first');
    expect(dialogIsOpen()).toBe(true);
    keyOn(document.activeElement!, '7');
    expect(behind).not.toHaveBeenCalled();
    window.removeEventListener('keydown', behind);

    act(() => render(null, root));
    expect(dialogIsOpen()).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it('falls back to the first button, or to the box when asked', () => {
    act(() => render(<Dialog label="Sure?">{<button id="yes">Yes</button>}</Dialog>, root));
    expect(document.activeElement?.id).toBe('yes');
    act(() => render(null, root));
    act(() =>
      render(
        <Dialog label="Pad" initialFocus="box">
          <button>1</button>
        </Dialog>,
        root,
      ),
    );
    expect(document.activeElement?.getAttribute('role')).toBe('dialog');
  });

  it('closes on Escape and on the overlay only where it is told to', () => {
    const onEscape = vi.fn();
    const onOverlayClick = vi.fn();
    act(() =>
      render(
        <Dialog label="Plain">
          <input />
        </Dialog>,
        root,
      ),
    );
    keyOn(document.activeElement!, 'Escape');
    act(() => (root.querySelector('.modal-overlay') as HTMLElement).click());
    act(() =>
      render(
        <Dialog label="Closable" onEscape={onEscape} onOverlayClick={onOverlayClick}>
          <input />
        </Dialog>,
        root,
      ),
    );
    act(() => (root.querySelector('.modal-content') as HTMLElement).click());
    expect(onOverlayClick).not.toHaveBeenCalled();
    keyOn(document.activeElement!, 'Escape');
    act(() => (root.querySelector('.modal-overlay') as HTMLElement).click());
    expect(onEscape).toHaveBeenCalledTimes(1);
    expect(onOverlayClick).toHaveBeenCalledTimes(1);
  });

  it('keeps Tab inside, past what is not shown, and pulls the focus back from behind it', () => {
    act(() =>
      render(
        <Dialog label="Two fields">
          <input id="a" />
          <input id="chooser" type="file" style={{ display: 'none' }} />
          <button id="b">OK</button>
        </Dialog>,
        root,
      ),
    );
    keyOn(document.activeElement!, 'Tab');
    expect(document.activeElement?.id).toBe('b');
    keyOn(document.activeElement!, 'Tab');
    expect(document.activeElement?.id).toBe('a');
    keyOn(document.activeElement!, 'Tab', true);
    expect(document.activeElement?.id).toBe('b');
    act(() => opener.focus());
    expect(root.contains(document.activeElement)).toBe(true);
  });
});
