import { describe, expect, it } from 'vitest';
import { testScreen } from '../testScreen';
import { typedPhoneDigits } from './digits';
import { rewriteTyped } from './rewriteTyped';

const { root } = testScreen();

// The field as the browser leaves it after a key: its text and where the selection stands.
function fieldWith(value: string, start: number, end = start) {
  const input = document.createElement('input');
  root.replaceChildren(input);
  input.value = value;
  input.focus();
  input.setSelectionRange(start, end);
  return input;
}

describe('rewriteTyped', () => {
  it.each([
    // "welcome10", the caret moved 6 left, then "x": the caret stays after the x.
    ['WELxCOME10', 4, 4, (text: string) => text.toUpperCase(), 'WELXCOME10', [4, 4]],
    // A selection over what was typed stays over it.
    ['welCOME10', 0, 3, (text: string) => text.toUpperCase(), 'WELCOME10', [0, 3]],
    // A blank typed between a phone's digits is dropped; the caret stays after the digits before it.
    ['98765 43210', 6, 6, typedPhoneDigits, '9876543210', [5, 5]],
  ])('rewrites %j with the selection at %i-%i', (value, start, end, rewrite, expected, selection) => {
    const input = fieldWith(value, start, end);
    expect(rewriteTyped(input, rewrite)).toBe(expected);
    expect([input.value, input.selectionStart, input.selectionEnd]).toEqual([expected, ...selection]);
  });
});
