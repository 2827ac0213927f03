// A whole sale at the register on the built page, driven by keys and clicks as a cashier works.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startPageServer } from '../scripts/serve-page.mjs';
import {
  launchOfflineBrowser,
  padEnter,
  rupees,
  scan,
  signIn,
  sqliteRows,
  storedImage,
  watchConsole,
} from './browser.mjs';

const screenshots = join(import.meta.dirname, '../build/screenshots');
let page;
let browser;

before(async () => {
  page = await startPageServer();
  browser = await launchOfflineBrowser();
  mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await browser?.close();
  page?.server.close();
});

// A person's typing: slower than the scanner's 50 ms between keys.
const human = { delay: 90 };

// Rows of the stored image once `sql` gives a first row other than `unwanted`.
async function storedRows(tab, sql, unwanted = '') {
  for (const start = Date.now(); Date.now() - start < 10_000;) {
    const rows = sqliteRows(await storedImage(tab), sql);
    if (rows[0] !== unwanted) return rows;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the stored image never answered ${sql}`);
}

test('a cashier sells by scan, search, a supervised discount and a new customer; the bill is saved once', async () => {
  const tab = await browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(page.url);
  await signIn(tab, '3333', '.billing-layout');
  await tab.waitForFunction(() => document.activeElement?.classList.contains('search-input'));

  // The scanner: a fast burst with its Enter.
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  assert.deepEqual(await tab.$$eval('.cart-line .cart-qty', (fields) => fields.map((field) => field.value)), ['1']);
  assert.equal(await tab.inputValue('.search-input'), '');

  // A person types a name and picks the product.
  await tab.keyboard.type('Denim', human);
  await tab.click('.search-results .register-list-row:has-text("Blue Denim Jeans")');
  await tab.waitForFunction(() => document.querySelectorAll('.cart-line').length === 2);

  // A one-digit discount needs the supervisor once the cashier is done with it.
  await tab.click('.cart-line:nth-child(2) .cart-discount');
  await tab.keyboard.press('Control+a');
  await tab.keyboard.type('5');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.admin-auth');
  await padEnter(tab, '.admin-auth', '2222', 'VERIFY');
  await tab.waitForFunction(() => document.querySelectorAll('.cart-discount')[1]?.value === '5');

  // A new customer by phone and name.
  await tab.click('button:has-text("+ Register New Customer")');
  await tab.click('.customer-register-form input[name=phone]');
  await tab.keyboard.type('9812345678', human);
  await tab.click('.customer-register-form input[name=name]');
  await tab.keyboard.type('Kavya Rao', human);
  await tab.click('.customer-register-form button:text-is("Register")');
  await tab.waitForSelector('.customer-attached');

  await tab.click('.payment-mode:has-text("Cash")');
  await tab.click('.cash-tendered');
  await tab.keyboard.type('2000', human);
  const shown = {
    payable: await tab.textContent('.payable-value'),
    gst: await tab.textContent('.summary-row:has-text("Tax (GST)") .summary-value'),
    change: await tab.textContent('.change-box'),
  };
  await tab.screenshot({ path: join(screenshots, 'register-light.png') });
  await tab.keyboard.press('Control+s');
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  await tab.screenshot({ path: join(screenshots, 'register-saved.png') });

  const [bill] = await storedRows(tab, 'SELECT COUNT(*) FROM bills', '0').then(() =>
    storedRows(
      tab,
      "SELECT bill_number || '|' || net_amount || '|' || gst_amount || '|' || cash_received || '|' || change_amount || '|' || customer_name FROM bills",
    ),
  );
  const [billNumber, net, gst, cash, change, customer] = bill.split('|');
  assert.equal(customer, 'Kavya Rao');
  assert.equal(Number(cash), 2000);
  assert.deepEqual(shown, { payable: rupees(net), gst: rupees(gst, 2), change: `Change: ${rupees(change)}` });
  const image = await storedImage(tab);
  assert.deepEqual(sqliteRows(image, 'SELECT COUNT(*) FROM bills'), ['1']);
  assert.deepEqual(sqliteRows(image, 'SELECT product_name, quantity, discount FROM bill_items ORDER BY id'), [
    'Classic White T-Shirt|1|0.0',
    'Blue Denim Jeans|1|5.0',
  ]);
  assert.deepEqual(sqliteRows(image, 'SELECT stock_quantity FROM products ORDER BY id'), ['49', '29']);
  assert.deepEqual(sqliteRows(image, "SELECT visit_count FROM customers WHERE phone = '9812345678'"), ['1']);
  const toasts = await tab.$$eval('.toast', (all) => all.map((toast) => toast.textContent));
  const receipt = await tab.evaluate(() =>
    [...document.querySelectorAll('iframe')].map((f) => f.contentDocument?.body.innerText ?? ''),
  );
  assert.ok(
    receipt.some((text) => text.includes(billNumber)),
    receipt.join('\n'),
  );

  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  assert.deepEqual(await storedRows(tab, 'SELECT bill_number FROM bills'), [billNumber]);
  assert.ok(!lines.some((line) => /pageerror|Refused/.test(line)), lines.join('\n'));
  assert.deepEqual(
    toasts.filter((toast) => /not found|Unrecognized/.test(toast)),
    [],
  );
});
