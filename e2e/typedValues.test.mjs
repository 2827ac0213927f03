// What a person types into a number field is what is stored: rows per screen and field, typed
// key by key (never set whole) with the habits around typing (grouping commas, Tab into a filled
// field, a drag across its text, the arrow keys, a text that is no number), each checked in the
// stored image or the store it belongs to.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startPageServer } from '../scripts/serve-page.mjs';
import { launchOfflineBrowser, signIn, watchConsole } from './browser.mjs';
import { backOfficeRows } from './typedValues/backOffice.mjs';
import { catalogueRows } from './typedValues/catalogue.mjs';
import { registerRows } from './typedValues/register.mjs';

// A row: { screen, field, keys, expected, type(tab, keys), stored(tab, expected) }. `type` opens
// the screen, types `keys` into the field and saves; `stored` reads what was kept.
const rows = [...catalogueRows, ...registerRows, ...backOfficeRows];

let page;
let browser;
let tab;
let lines;

before(async () => {
  page = await startPageServer();
  browser = await launchOfflineBrowser();
  tab = await browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(page.url);
  await signIn(tab, '2222');
});

after(async () => {
  await browser?.close();
  page?.server.close();
});

const keysText = (keys) => JSON.stringify(keys.map((key) => (typeof key === 'symbol' ? `<${key.description}>` : key)));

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
