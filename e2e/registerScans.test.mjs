// The register's scanner rows (registerScans.mjs) in Chromium: each burst's keys queued at once
// with the time stamps of its pace, and each sale read back from the stored image.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  rewriteStoredImage,
  scan,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  watchConsole,
} from './browser.mjs';
import { billSql, firstCode, rowName, scanRows, scanSale, secondCode, storeSql } from './registerScans.mjs';

let tab;
let lines;
const served = servedPageAndBrowser({}, async () => {
  tab = await served.browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate) VALUES ' +
      `('${firstCode}', 'Scanned item 1', 'Snacks', 10, 30, 25, 1000, 0), ('${secondCode}', 'Scanned item 2', 'Snacks', 10, 30, 25, 1000, 0);` +
      storeSql,
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
});

const bills = async () => sqliteRows(await storedImage(tab), 'SELECT count(*) FROM bills')[0];

const chromium = {
  async reset() {
    await tab.reload();
    await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  },
  focus: (selector) => tab.locator(selector).first().focus(),
  typePerson: (text) => tab.keyboard.type(text, { delay: 90 }),
  burst: (code, gapMs) => scan(tab, code, { gapMs, enter: true }),
  waitFor: (script) => tab.waitForFunction(new Function(script), null, { timeout: 20_000 }),
  async save() {
    const before = await bills();
    await tab.click('.generate-bill');
    for (const start = Date.now(); (await bills()) === before && Date.now() - start < 20_000;)
      await tab.waitForTimeout(100);
    return sqliteRows(await storedImage(tab), billSql)[0];
  },
};

for (const row of scanRows) {
  test(`${rowName(row)} is saved as its bill`, async () => {
    assert.equal(await scanSale(chromium, row), row.bill);
    assert.deepEqual(
      lines.filter((line) => line.startsWith('pageerror')),
      [],
    );
  });
}
