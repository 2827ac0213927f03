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

// Clicks into `locator` and types `keys` there.
export async function typeInto(locator, keys) {
  await locator.click();
  await typeKeys(locator.page(), keys);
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
