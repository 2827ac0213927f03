// A sale with a customer, a coupon and points whose stored copy cannot be written, on the built
// page: the money stays in view at 1280 × 820, the register says why the sale failed and keeps
// the cart, the store is left as its stored copy holds it, and the retry sells once, under the
// number the failed one would have had.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  rewriteStoredImage,
  scan,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';

const served = servedPageAndBrowser();

// While `window.failImagePuts` is set, every write of the database image into IndexedDB fails
// as a full disk would make it. Without a worker the saves run on the page, where this reaches them.
function failImagePuts() {
  window.Worker = undefined;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.failImagePuts && this.name === 'persistence')
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
}

const human = { delay: 90 };

test('a sale whose stored copy fails leaves no trace, and its retry is stored once under the same number', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(failImagePuts);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(
    tab,
    "INSERT INTO customers (name, phone, loyalty_points) VALUES ('Meera Iyer', '9800000001', 500);" +
      'INSERT INTO reward_transactions (customer_id, type, points, note) ' +
      "SELECT id, 'EARN', 500, 'Opening' FROM customers WHERE phone = '9800000001';" +
      "INSERT INTO coupons (code, type, value, usage_limit, is_active) VALUES ('SAVE10', 'PERCENT', 10, 5, 1);",
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });

  // What the store holds before the sale, and the number the sale will get.
  const figures = async () =>
    sqliteRows(
      await storedImage(tab),
      "SELECT (SELECT COUNT(*) FROM bills) || ' bills, ' || " +
        "(SELECT COUNT(*) FROM bills WHERE date(created_at, 'localtime') = date('now', 'localtime')) || ' today, ' || " +
        "(SELECT stock_quantity FROM products WHERE barcode = '8901234567890') || ' in stock, ' || " +
        "(SELECT loyalty_points FROM customers WHERE phone = '9800000001') || ' points, ' || " +
        "(SELECT used_count FROM coupons WHERE code = 'SAVE10') || ' coupon uses, ' || " +
        "(SELECT COUNT(*) FROM audit_log WHERE action = 'CREATE_BILL') || ' bill audits'",
    )[0];
  const before = await figures();
  const [billsBefore] = sqliteRows(await storedImage(tab), 'SELECT COUNT(*) FROM bills');
  const nextNumber = `BILL-${String(Number(billsBefore) + 1).padStart(5, '0')}`;

  await tab.click('.search-input');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  await tab.click('.customer-search');
  await tab.keyboard.type('98000', human);
  await tab.click('.customer-list .register-list-row:has-text("Meera Iyer")');
  await tab.waitForSelector('.customer-attached');
  await tab.click('.coupon-box');
  await tab.keyboard.type('SAVE10', human);
  await tab.click('.coupon-entry button:has-text("Apply")');
  await tab.waitForSelector('.coupon-applied:has-text("SAVE10")');
  await tab.click('button:has-text("Redeem Points")');
  await tab.locator('.toast', { hasText: 'Redeemed' }).waitFor();
  await tab.click('.cash-tendered');
  await tab.keyboard.type('1000', human);

  // With a customer, a coupon and points open, the money is all in view at 1280 × 820.
  for (const selector of ['.payable-value', '.cash-tendered', '.change-box', '.generate-bill']) {
    const box = await tab.locator(selector).boundingBox();
    assert.ok(box && box.y >= 0 && box.y + box.height <= 820, `${selector} in view: ${JSON.stringify(box)}`);
  }
  await themeScreenshots(tab, join(screenshots, 'register-customer-coupon-points'));

  await tab.evaluate(() => (window.failImagePuts = true));
  await tab.click('.generate-bill');
  await tab.locator('.toast.error', { hasText: 'Failed to save bill:' }).waitFor();
  assert.equal(await tab.locator('.cart-line').count(), 1);
  assert.equal(await tab.locator('.last-bill-banner').count(), 0);

  await tab.evaluate(() => (window.failImagePuts = false));
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  let rows;
  for (const start = Date.now(); Date.now() - start < 20_000; await tab.waitForTimeout(100)) {
    rows = sqliteRows(await storedImage(tab), `SELECT bill_number, status FROM bills WHERE id > ${billsBefore}`);
    if (rows[0]) break;
  }
  assert.deepEqual(rows, [`${nextNumber}|COMPLETED`]);
  // One sale's worth of change: one unit, one coupon use, one audit row, and the points of one
  // redemption and one earning, the only ledger rows beside the opening one.
  const [ledger, rowsOfLedger] = sqliteRows(
    await storedImage(tab),
    "SELECT COALESCE(SUM(points), 0) || '|' || COUNT(*) FROM reward_transactions WHERE bill_id IS NOT NULL",
  )[0].split('|');
  assert.equal(rowsOfLedger, '2');
  const [bills, today, stock, points, uses, audits] = before.split(', ').map((figure) => Number.parseInt(figure, 10));
  assert.equal(
    await figures(),
    `${bills + 1} bills, ${today + 1} today, ${stock - 1} in stock, ${points + Number(ledger)} points, ` +
      `${uses + 1} coupon uses, ${audits + 1} bill audits`,
  );
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
  await tab.close();
});
