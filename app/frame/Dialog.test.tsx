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

function pressAndRelease(pressed: string, released: string) {
  act(() => void root.querySelector(pressed)!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
  act(() => (root.querySelector(released) as HTMLElement).click());
}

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
    pressAndRelease('.modal-overlay', '.modal-overlay');
    act(() =>
      render(
        <Dialog label="Closable" onEscape={onEscape} onOverlayClick={onOverlayClick}>
          <input />
        </Dialog>,
        root,
      ),
    );
    pressAndRelease('.modal-content', '.modal-content');
    // A drag that selects the field's text and is released over the overlay: the browser clicks
    // the overlay, as the nearest element holding both ends.
    pressAndRelease('input', '.modal-overlay');
    expect(onOverlayClick).not.toHaveBeenCalled();
    keyOn(document.activeElement!, 'Escape');
    pressAndRelease('.modal-overlay', '.modal-overlay');
    expect(onEscape).toHaveBeenCalledTimes(1);
    expect(onOverlayClick).toHaveBeenCalledTimes(1);
  });

  it('selects the text of the field it focuses, on opening and when Tab goes round', () => {
    act(() =>
      render(
        <Dialog label="Thresholds">
          <input id="silver" value="5000" />
          <input id="gold" value="15000" />
        </Dialog>,
        root,
      ),
    );
    const selected = () => {
      const input = document.activeElement as HTMLInputElement;
      return [input.id, input.selectionStart, input.selectionEnd];
    };
    expect(selected()).toEqual(['silver', 0, 4]);
    act(() => (root.querySelector('#gold') as HTMLInputElement).focus());
    keyOn(document.activeElement!, 'Tab');
    expect(selected()).toEqual(['silver', 0, 4]);
  });

  // A Tab the dialog leaves alone is the browser's own: it moves between a date's parts.
  const tabOn = (target: Element, shiftKey = false) => {
    const event = new KeyboardEvent('keydown', { key: 'Tab', shiftKey, bubbles: true, cancelable: true });
    act(() => void target.dispatchEvent(event));
    return event.defaultPrevented ? 'went round' : "browser's own";
  };

  it('leaves Tab to the browser inside, goes round at the ends past what is not shown, and pulls the focus back', () => {
    act(() =>
      render(
        <Dialog label="Fields of every kind">
          <input id="a" />
          <input id="chooser" type="file" style={{ display: 'none' }} />
          <input id="dob" type="date" />
          <select id="tier">
            <option>Bronze</option>
          </select>
          <textarea id="address" />
          <input id="vip" type="checkbox" />
          <input id="photo" type="file" />
          <button id="b">OK</button>
        </Dialog>,
        root,
      ),
    );
    const at = (id: string) => {
      act(() => (root.querySelector(`#${id}`) as HTMLElement).focus());
      return document.activeElement!;
    };
    expect(['a', 'dob', 'tier', 'address', 'vip', 'photo'].map((id) => tabOn(at(id)))).toEqual(
      Array(6).fill("browser's own"),
    );
    expect(['dob', 'tier', 'address', 'vip', 'photo', 'b'].map((id) => tabOn(at(id), true))).toEqual(
      Array(6).fill("browser's own"),
    );
    expect(tabOn(at('b'))).toBe('went round');
    expect(document.activeElement?.id).toBe('a');
    expect(tabOn(at('a'), true)).toBe('went round');
    expect(document.activeElement?.id).toBe('b');
    act(() => opener.focus());
    expect(root.contains(document.activeElement)).toBe(true);
  });

  it('leaves a date at an end its Tab for its own parts', () => {
    act(() =>
      render(
        <Dialog label="Period">
          <button id="close">Close</button>
          <input id="day" type="date" />
        </Dialog>,
        root,
      ),
    );
    act(() => (root.querySelector('#day') as HTMLElement).focus());
    expect(tabOn(document.activeElement!)).toBe("browser's own");
  });
});
