// Keys as a person presses them, and the stored value they lead to.
import { sqliteRows, storedImage } from './browser.mjs';

const namedKeys = /^(Backspace|Delete|Enter|Tab|Escape|Arrow\w+|Home|End|(Control|Shift|Alt|Meta)\+.+)$/;

// Types `keys` into what has the focus, one key at a time: a named key ("Backspace",
// "Control+A", "Enter") is pressed, any other text is typed character by character.
export async function typeKeys(tab, keys) {
  for (const key of keys) {
    if (namedKeys.test(key)) await tab.keyboard.press(key);
    else await tab.keyboard.type(key);
  }
}

// Habits of a person at a field, used as keys of `typeInto`: come into it with Tab from the
// field before it, select its whole text by dragging the mouse across it, or type into it as it
// takes the focus, without a click.
export const tabInto = Symbol('Tab into the field');
export const dragSelect = Symbol('drag across the text');
export const asOpened = Symbol('type as the field takes the focus');

// A text pasted into the field at once (a key of `typeInto`), as Ctrl+V puts the clipboard there.
export const pasted = (text) => ({ pasted: text });

export async function dragAcross(locator, releaseAt) {
  const mouse = locator.page().mouse;
  const box = await locator.boundingBox();
  await mouse.move(box.x + box.width - 3, box.y + box.height / 2);
  await mouse.down();
  await mouse.move(box.x + 3, box.y + box.height / 2, { steps: 5 });
  if (releaseAt) await mouse.move(releaseAt.x, releaseAt.y, { steps: 5 });
  await mouse.up();
}

// Clicks into `locator` (or comes into it as the first key says) and types `keys` there, each
// key `delay` ms after the one before.
export async function typeInto(locator, keys, { delay = 0 } = {}) {
  const tab = locator.page();
  if (keys[0] === tabInto) {
    await locator.click();
    await tab.keyboard.press('Shift+Tab');
    await tab.keyboard.press('Tab');
  } else if (keys[0] !== asOpened) await locator.click();
  for (const key of keys) {
    if (key === dragSelect) await dragAcross(locator);
    else if (typeof key === 'string' && namedKeys.test(key)) await tab.keyboard.press(key);
    else if (typeof key === 'string') await tab.keyboard.type(key, { delay });
    else if (key?.pasted !== undefined) await tab.keyboard.insertText(key.pasted);
  }
}

// The first column of the first row `sql` reads from the stored image, once it equals
// `expected` (saves follow the screen), or the last one read after `timeout` ms.
export async function storedValue(tab, sql, expected, timeout = 20_000) {
  let value;
  for (const start = Date.now(); Date.now() - start < timeout; await tab.waitForTimeout(100)) {
    value = sqliteRows(await storedImage(tab), sql)[0];
    if (value === String(expected)) break;
  }
  return value;
}

// The keys of the habits tried on number fields.
export const habits = {
  grouped: (text = '1,250') => ['Control+A', text],
  lakh: ['Control+A', '1,00,000'],
  tabOver: (text) => [tabInto, text],
  dragOver: (text) => [dragSelect, text],
  arrowsUp: ['ArrowUp', 'ArrowUp'],
  nonNumber: (text = '12abc') => ['Control+A', text],
  // An amount copied from a screen, a receipt or an invoice, with its rupee sign.
  pastedMoney: (text = '₹1,250.00') => ['Control+A', pasted(text)],
};
