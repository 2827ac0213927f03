import { type ComponentChildren, render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { Dialog } from './Dialog';
import { KeyboardShortcutsHelp } from './KeyboardShortcutsHelp';
import { testScreen } from '../testScreen';

const { root } = testScreen();

const help = () => root.querySelector('.shortcuts-card');
const press = (key: string, shiftKey = false) =>
  act(
    () =>
      void (document.activeElement ?? document.body).dispatchEvent(
        new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }),
      ),
  );

function show(behind: ComponentChildren = <button id="behind">Behind</button>) {
  act(() =>
    render(
      <>
        {behind}
        <KeyboardShortcutsHelp />
      </>,
      root,
    ),
  );
}

describe('KeyboardShortcutsHelp', () => {
  it.each([
    ['?', false, '?'],
    ['/', true, 'Escape'],
  ])('opens on %s (Shift %s) from a button and closes on %s', (open, shift, close) => {
    show();
    (root.querySelector('#behind') as HTMLElement).focus();
    press(open, shift);
    expect(help()?.textContent).toContain('Keyboard Shortcuts');
    // The help holds the focus, so its own keys close it.
    expect(help()?.contains(document.activeElement)).toBe(true);
    press(close);
    expect(help()).toBeNull();
    expect(document.activeElement?.id).toBe('behind');
  });

  it('leaves "?" to a field being typed in and to another open dialog', () => {
    show(
      <>
        <input id="search" />
        <Dialog label="Other">
          <button id="inside">OK</button>
        </Dialog>
      </>,
    );
    expect(document.activeElement?.id).toBe('inside');
    press('?');
    expect(help()).toBeNull();

    show(<input id="search" />);
    (root.querySelector('#search') as HTMLElement).focus();
    press('?');
    expect(help()).toBeNull();
    (document.activeElement as HTMLElement).blur();
    press('?');
    expect(help()).not.toBeNull();
  });

  it('closes on Escape once a click on its backdrop has left the focus on the page', () => {
    show();
    (root.querySelector('#behind') as HTMLElement).focus();
    press('?');
    // What the click does to the focus: a backdrop cannot hold it.
    act(() => (document.activeElement as HTMLElement).blur());
    expect(document.activeElement).toBe(document.body);
    press('Escape');
    expect(help()).toBeNull();
  });
});
