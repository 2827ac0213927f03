// What a person types into a number field is what is stored: one row per screen and field,
// typed key by key (never set whole), checked in the stored image or the store it belongs to.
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

for (const row of rows) {
  test(`${row.screen}, ${row.field}: ${JSON.stringify(row.keys)} is stored as ${row.expected}`, async () => {
    await row.type(tab, row.keys);
    assert.equal(await row.stored(tab, row.expected), String(row.expected));
    assert.deepEqual(
      lines.filter((line) => line.startsWith('pageerror')),
      [],
    );
  });
}
