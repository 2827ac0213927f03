// Sales at the register on the built page, driven by keys and clicks as a cashier works.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  padEnter,
  rewriteStoredImage,
  rupees,
  scan,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';
import { storedValue, typeKeys } from './typing.mjs';

const served = servedPageAndBrowser();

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
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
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
  assert.deepEqual(shown, { payable: rupees(net, 2), gst: rupees(gst, 2), change: `Change: ${rupees(change, 2)}` });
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

// The register with the product of `values` (barcode, name, price, stock, GST, quick-add) in the catalogue.
async function registerWith(values) {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate, is_quick_add) ' +
      `VALUES (${values})`,
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  return { tab, lines };
}

test('the payable is shown to the paisa and is what the cashier can tender', async () => {
  const { tab, lines } = await registerWith("'OIL-90', 'Mustard Oil 500ml', 'Grocery', 70, 110, 90, 20, 18, 0");
  await tab.click('.search-input');
  await tab.keyboard.type('Mustard', human);
  await tab.locator('.search-results .register-list-row', { hasText: 'Mustard Oil' }).click();
  await tab.waitForSelector('.cart-line');
  assert.equal(await tab.textContent('.payable-value'), '₹106.20');
  // A ₹0 tender of a ₹106.20 bill shows no change.
  assert.equal(await tab.locator('.change-box').count(), 0);

  await tab.click('.cash-tendered');
  await tab.keyboard.type('106', human);
  await tab.keyboard.press('Backspace');
  await tab.keyboard.type('6.20', human);
  assert.equal(await tab.textContent('.change-box'), 'Change: ₹0.00');
  await themeScreenshots(tab, join(screenshots, 'register-paise'));
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  assert.equal(
    await storedValue(
      tab,
      "SELECT net_amount || '|' || cash_received || '|' || change_amount FROM bills ORDER BY id DESC LIMIT 1",
      '106.2|106.2|0.0',
    ),
    '106.2|106.2|0.0',
  );
  const toasts = await tab.$$eval('.toast', (all) => all.map((toast) => toast.textContent));
  assert.ok(!toasts.includes('Insufficient cash received'), toasts.join('\n'));
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
});

test('after the last 3 units are sold, the quick-add button and the search show stock 0 and an add is refused', async () => {
  const { tab } = await registerWith("'LAMP-3', 'Desk Lamp', 'Electronics', 300, 600, 500, 3, 18, 1");
  const button = tab.locator('.quick-add-btn', { hasText: 'Desk Lamp' });
  assert.match(await button.textContent(), /Low: 3/);
  for (let unit = 1; unit <= 3; unit++) {
    await button.click();
    await tab.waitForFunction((units) => document.querySelector('.cart-line .cart-qty')?.value === String(units), unit);
  }
  await tab.click('.payment-mode:has-text("Card")');
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  await tab.waitForSelector('.quick-add-btn.out-of-stock:has-text("Desk Lamp")');
  assert.match(await button.textContent(), /Out of Stock/);
  assert.equal(await button.isDisabled(), true);

  await tab.click('.search-input');
  await tab.keyboard.type('Desk', human);
  const row = tab.locator('.search-results .register-list-row', { hasText: 'Desk Lamp' });
  assert.match(await row.textContent(), /Stock: 0/);
  await row.click();
  await tab.waitForSelector('.toast:has-text("Desk Lamp is completely out of stock!")');
  assert.equal(await tab.locator('.cart-line').count(), 0);
  assert.equal(await storedValue(tab, "SELECT stock_quantity FROM products WHERE barcode = 'LAMP-3'", '0'), '0');
});

test('a scan into the cash, coupon, customer or quick-add box adds its line and leaves the box as it was', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(tab, "UPDATE products SET is_quick_add = 1 WHERE barcode = '8901234567890'");
  await tab.reload();
  await tab.waitForSelector('.quick-add-head', { timeout: 20_000 });
  const fields = [
    ['.cash-tendered', '2000'],
    ['.coupon-box', 'SAVE'],
    ['.customer-search', 'Ka'],
    ['input[placeholder="Filter quick-add items..."]', 'Ri'],
  ];
  for (const [index, [selector, typed]] of fields.entries()) {
    await tab.click(selector);
    await tab.keyboard.type(typed, human);
    await scan(tab, '8901234567890');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(
      (units) => document.querySelector('.cart-line .cart-qty')?.value === units,
      String(index + 1),
    );
    assert.equal(await tab.inputValue(selector), typed, selector);
  }
  assert.equal(await tab.locator('.toast', { hasText: 'Coupon code not found' }).count(), 0);

  // A phone typed quickly, 40 ms a key, and its Enter stay the customer box's: the scan after it
  // finds the box holding it, and no product was refused for it.
  await tab.click('.customer-search');
  await typeKeys(tab, ['Control+A', 'Backspace']);
  await tab.keyboard.type('9123456780', { delay: 40 });
  await tab.keyboard.press('Enter');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForFunction(() => document.querySelector('.cart-line .cart-qty')?.value === '5');
  assert.equal(await tab.inputValue('.customer-search'), '9123456780');
  assert.equal(await tab.locator('.toast', { hasText: 'Product not found' }).count(), 0);
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
  await tab.close();
});
