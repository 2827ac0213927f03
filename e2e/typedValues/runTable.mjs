// Runs rows of the typed-values table in one signed-in tab. A row: { screen, field, keys,
// expected, type(tab, keys), stored(tab, expected) }; `type` opens the screen, types `keys` into
// the field and saves, `stored` reads what was kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { servedPageAndBrowser, signIn, watchConsole } from '../browser.mjs';

const keysText = (keys) => JSON.stringify(keys.map((key) => (typeof key === 'symbol' ? `<${key.description}>` : key)));

export function runTypedRows(rows) {
  const served = servedPageAndBrowser({}, async () => {
    tab = await served.browser.context.newPage();
    lines = watchConsole(tab);
    await tab.goto(served.page.url);
    await signIn(tab, '2222');
  });
  let tab;
  let lines;

  for (const row of rows) {
    test(`${row.screen}, ${row.field}: ${keysText(row.keys)} is stored as ${JSON.stringify(row.expected)}`, async () => {
      await row.type(tab, row.keys);
      assert.equal(await row.stored(tab, row.expected), String(row.expected));
      assert.deepEqual(
        lines.filter((line) => line.startsWith('pageerror')),
        [],
      );
    });
  }
}
