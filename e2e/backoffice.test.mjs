// The back office in Chromium as an administrator works it: a product with a generated EAN-13
// code and a picture, a stock adjustment, a supplier and a purchase order received in part, dead
// stock on both lists, the customer CSV import, a profile, the VIP console and the loyalty rules.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  onePixelPng,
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
import { typeInto } from './typing.mjs';

let tab;
let lines;

const served = servedPageAndBrowser({}, async () => {
  tab = await served.browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
});

// The text of the toast the action shows (the container keeps only the newest few).
async function nextToast(action) {
  await tab.evaluate(() => document.querySelectorAll('.toast').forEach((toast) => (toast.dataset.seen = '1')));
  await action();
  const toast = tab.locator('.toast:not([data-seen])').last();
  await toast.waitFor();
  return toast.textContent();
}

// Rows of the saved image, once the save has caught up with what the page shows.
async function savedRows(sql, expected) {
  let rows;
  for (const start = Date.now(); Date.now() - start < 10_000; await tab.waitForTimeout(100)) {
    rows = sqliteRows(await storedImage(tab), sql);
    if (JSON.stringify(rows) === JSON.stringify(expected)) break;
  }
  return rows;
}

async function open(link, selector) {
  await tab.locator('.nav-item', { hasText: link }).click();
  await tab.waitForSelector(selector);
}

test('a new product with a generated EAN-13 code and a picture, found and adjusted', async () => {
  await open('Inventory', '.inventory-page');
  await tab.getByRole('button', { name: 'New Item' }).click();
  await tab.selectOption('#product-barcode-format', 'EAN-13');
  const code = await tab.inputValue('#product-barcode');
  assert.match(code, /^\d{13}$/);
  await tab.fill('#product-name', 'Basmati Rice 5kg');
  await tab.fill('#product-category', 'Grocery');
  await typeInto(tab.locator('#product-selling-price'), ['Control+A', '540']);
  await typeInto(tab.locator('#product-mrp'), ['Control+A', '600']);
  await typeInto(tab.locator('#product-stock'), ['Control+A', '10']);
  assert.equal(
    await nextToast(() =>
      tab.setInputFiles('#product-image-input', { name: 'rice.png', mimeType: 'image/png', buffer: onePixelPng }),
    ),
    'Image uploaded',
  );
  await themeScreenshots(tab, join(screenshots, 'inventory-form'));
  assert.equal(
    await nextToast(() => tab.getByRole('button', { name: 'Save Product' }).click()),
    'Product added to inventory',
  );

  await tab.fill('#inventory-search', 'basmati');
  const row = tab.locator('.inventory-table tbody tr');
  assert.equal(await row.count(), 1);
  assert.match(await row.textContent(), new RegExp(`Basmati Rice 5kg.*SKU: ${code}`));
  await row.locator('img.inventory-thumbnail').waitFor();
  await tab.getByTitle('Gallery View').click();
  assert.equal(
    await tab
      .locator('.inventory-gallery-card .inventory-gallery-name')
      .allTextContents()
      .then((t) => t.join()),
    'Basmati Rice 5kg',
  );
  await tab.locator('.inventory-gallery-card img.inventory-thumbnail').waitFor();
  await themeScreenshots(tab, join(screenshots, 'inventory-gallery'));

  await tab.locator('.inventory-gallery-card').getByRole('button', { name: 'Adjust Stock' }).click();
  await typeInto(tab.locator('#adj-qty-input'), ['-3']);
  await tab.selectOption('#adj-reason-select', 'Damage');
  await themeScreenshots(tab, join(screenshots, 'stock-adjustment'));
  assert.equal(await nextToast(() => tab.click('#save-adj-btn')), 'Stock adjusted successfully');
  assert.deepEqual(
    await savedRows(
      "SELECT p.stock_quantity || '|' || a.quantity_change || '|' || a.reason FROM products p JOIN stock_adjustments a ON a.product_id = p.id",
      ['7|-3|Damage'],
    ),
    ['7|-3|Damage'],
  );
});

test('a supplier and a purchase order received in part raise stock and queue the labels', async () => {
  await open('Inventory', '.inventory-page');
  await tab.getByRole('button', { name: 'Suppliers' }).click();
  await tab.getByRole('button', { name: 'New Supplier' }).click();
  await tab.fill('#supplier-name', 'Arun Foods');
  await tab.fill('#supplier-contact', 'Arun');
  await tab.fill('#supplier-phone', '9000000002');
  assert.equal(await nextToast(() => tab.getByRole('button', { name: 'Save Supplier' }).click()), 'Supplier added');
  await themeScreenshots(tab, join(screenshots, 'suppliers'));

  await tab.getByRole('button', { name: 'Purchases' }).click();
  await tab.getByRole('button', { name: 'New PO' }).click();
  await tab.selectOption('#po-supplier', { label: 'Arun Foods (Arun)' });
  await tab.fill('#po-product-search', 'basmati');
  await tab.locator('.purchase-found').first().click();
  await typeInto(tab.locator('.purchase-quantity'), ['Control+A', '10']);
  await typeInto(tab.locator('.purchase-price'), ['Control+A', '480']);
  await themeScreenshots(tab, join(screenshots, 'purchase-order'));
  assert.equal(
    await nextToast(() => tab.getByRole('button', { name: 'Create Order' }).click()),
    'Purchase Order created',
  );
  assert.match(await tab.locator('.orders-table tbody tr').first().textContent(), /#PO-1001Arun Foods.*₹4,800DRAFT/);

  await tab.getByRole('button', { name: 'GRN' }).click();
  await typeInto(tab.locator('.receipt-now'), ['Control+A', '4']);
  await themeScreenshots(tab, join(screenshots, 'goods-receipt'));
  assert.equal(
    await nextToast(() => tab.getByRole('button', { name: 'Approve & Update Stock' }).click()),
    'Inventory updated successfully',
  );
  await tab.waitForSelector('.bulk-labels-table');
  assert.equal(await tab.evaluate(() => location.hash), '#/labels');
  assert.deepEqual(await tab.locator('.bulk-labels-table .bulk-labels-queue-name').allTextContents(), [
    'Basmati Rice 5kg',
  ]);
  assert.equal(await tab.inputValue('.bulk-labels-qty'), '4');
  await themeScreenshots(tab, join(screenshots, 'bulk-labels'));
  assert.deepEqual(
    await savedRows(
      "SELECT p.stock_quantity || '|' || p.purchase_price || '|' || o.status || '|' || i.received_quantity FROM products p JOIN po_items i ON i.product_id = p.id JOIN purchase_orders o ON o.id = i.po_id",
      ['11|480.0|DRAFT|4'],
    ),
    ['11|480.0|DRAFT|4'],
  );
});

test('dead stock: a product idle for 40 days on the screen, a new unsold one on the tab', async () => {
  await rewriteStoredImage(
    tab,
    "UPDATE products SET created_at = datetime('now', '-40 days') WHERE name = 'Basmati Rice 5kg';" +
      "INSERT INTO products (name, barcode, stock_quantity, purchase_price, selling_price, category) VALUES ('New Soap', 'SOAP-1', 6, 20, 35, 'Care');",
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await open('Dead Stock', '.dead-stock-page');
  await tab.locator('.dead-stock-name').first().waitFor();
  const names = await tab.locator('.dead-stock-name').allTextContents();
  assert.ok(names.includes('Basmati Rice 5kg'), names.join());
  assert.ok(!names.includes('New Soap'), names.join());
  assert.match(await tab.locator('tr', { hasText: 'Basmati Rice 5kg' }).textContent(), /Never Sold40 Days/);
  await themeScreenshots(tab, join(screenshots, 'dead-stock'));

  await open('Inventory', '.inventory-page');
  await tab.getByRole('button', { name: 'Dead Stock' }).click();
  const tabNames = await tab.locator('.dead-stock-tab-table tbody .inventory-strong').allTextContents();
  assert.ok(tabNames.includes('New Soap') && tabNames.includes('Basmati Rice 5kg'), tabNames.join());
});

test('a CSV of 1,000 customers with five bad rows, imported once and refused the second time', async () => {
  const rows = ['name,phone,email,city,tier,points'];
  for (let i = 0; i < 1000; i++) rows.push(`Customer ${i},${9100000000 + i},c${i}@example.in,Pune,Gold,500`);
  rows[10] = ',9100000009,,,,';
  rows[200] = 'No Phone,,,,,';
  rows[300] = 'Short Phone,91000,,,,';
  rows[400] = 'Letters,91000003ab,,,,';
  rows[500] = ',9100000499,,,,';
  const file = { name: 'customers.csv', mimeType: 'text/csv', buffer: Buffer.from(rows.join('\n')) };

  await open('Customers', '.customers-page');
  const closeButton = () => tab.locator('.customer-import-footer button', { hasText: 'Close' });
  const importOnce = async () => {
    await tab.getByRole('button', { name: 'Bulk Import' }).click();
    await tab.setInputFiles('.customer-import-dialog input[type="file"]', file);
    await tab.locator('.customer-preview-table').waitFor();
    await tab.getByRole('button', { name: 'Start Import' }).click();
    await closeButton().waitFor({ timeout: 20_000 });
    const counts = await tab.locator('.customer-import-count .stat-value').allTextContents();
    // The log draws its entries a page at a time as it is scrolled.
    const entries = tab.locator('.customer-log-entry');
    for (let shown = await entries.count(); shown < 1000; shown = await entries.count()) {
      await tab.locator('.customer-import-log').evaluate((log) => (log.scrollTop = log.scrollHeight));
      await tab.waitForFunction((before) => document.querySelectorAll('.customer-log-entry').length > before, shown);
    }
    const log = await tab.locator('.customer-log-entry.error').allTextContents();
    return { counts, log };
  };

  const first = await importOnce();
  assert.deepEqual(first.counts, ['995', '5']);
  assert.deepEqual(first.log, [
    "Row 11: Missing 'name' field",
    "Row 201: Missing 'phone' field",
    'Row 301: Invalid phone "91000" — must be 10 digits',
    'Row 401: Invalid phone "91000003ab" — must be 10 digits',
    "Row 501: Missing 'name' field",
  ]);
  await themeScreenshots(tab, join(screenshots, 'customer-import'));
  await closeButton().click();
  await tab.waitForFunction(() => document.querySelectorAll('.customers-table .customer-name').length >= 100);
  assert.equal(await tab.locator('.customers-card .stat-value').first().textContent(), '995');

  const second = await importOnce();
  assert.deepEqual(second.counts, ['0', '1000']);
  assert.equal(second.log.filter((entry) => /: Failed — phone "\d{10}" already exists$/.test(entry)).length, 995);
  assert.equal(second.log[1], 'Row 3: Failed — phone "9100000001" already exists');
  await closeButton().click();
  assert.deepEqual(
    await savedRows(
      "SELECT COUNT(*) || '|' || SUM(loyalty_points) || '|' || COUNT(DISTINCT loyalty_tier) FROM customers",
      ['995|0|1'],
    ),
    ['995|0|1'],
  );
  await themeScreenshots(tab, join(screenshots, 'customers'));
});

test("a customer's profile and the VIP console", async () => {
  await rewriteStoredImage(
    tab,

    // The start recomputes every customer's spend from the bills.
    "UPDATE customers SET loyalty_points = 1001 WHERE phone = '9100000007';" +
      'INSERT INTO bills (bill_number, customer_id, customer_name, net_amount, status, created_at) ' +
      "SELECT 'BILL-00001', id, name, 20000, 'COMPLETED', datetime('now', '-1 day') FROM customers WHERE phone = '9100000007'",
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await open('Customers', '.customers-page');
  await tab.getByRole('button', { name: 'VIP Console' }).click();
  await tab.locator('.vip-row').first().waitFor();
  assert.deepEqual(await tab.locator('.vip-table .customer-name').allTextContents(), ['Customer 7']);
  await themeScreenshots(tab, join(screenshots, 'vip'));
  await tab.locator('.vip-row').click();
  await tab.waitForSelector('.profile-page');
  assert.equal(await tab.locator('.profile-name').textContent(), 'Customer 7');
  assert.deepEqual(await tab.locator('.profile-figure-value').allTextContents(), ['₹20,000', '1,001', '₹250']);
  await themeScreenshots(tab, join(screenshots, 'profile'));
  assert.ok(!lines.some((line) => /pageerror|Refused/.test(line)), lines.join('\n'));
});

test("a changed loyalty threshold is stored and sets the next sale's tier", async () => {
  await open('Loyalty', '.loyalty-page');
  await tab.getByRole('button', { name: 'Configure global loyalty rules' }).click();
  await tab.getByRole('button', { name: 'Tier Thresholds' }).click();
  await tab.locator('#loyalty-silver_threshold').click();
  await tab.keyboard.press('Control+A');
  await tab.keyboard.type('1500');
  await tab.getByRole('button', { name: 'Apply Changes' }).click();
  await tab.waitForSelector('.modal-content-loyalty', { state: 'detached' });
  await themeScreenshots(tab, join(screenshots, 'loyalty'));
  assert.deepEqual(await savedRows("SELECT value FROM loyalty_config WHERE key = 'silver_threshold'", ['1500']), [
    '1500',
  ]);

  // A first sale of about ₹1,700 for a new customer: Silver only under the changed threshold.
  await open('Billing', '.billing-layout');
  await tab.click('.search-input');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  await tab.keyboard.type('Denim', { delay: 90 });
  await tab.click('.search-results .register-list-row:has-text("Blue Denim Jeans")');
  await tab.waitForFunction(() => document.querySelectorAll('.cart-line').length === 2);
  await tab.click('button:has-text("+ Register New Customer")');
  await tab.fill('.customer-register-form input[name=phone]', '9898989898');
  await tab.fill('.customer-register-form input[name=name]', 'Tier Test');
  await tab.click('.customer-register-form button:text-is("Register")');
  await tab.waitForSelector('.customer-attached');
  await tab.click('.payment-mode:has-text("Cash")');
  await tab.fill('.cash-tendered', '5000');
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  assert.deepEqual(await savedRows("SELECT loyalty_tier FROM customers WHERE phone = '9898989898'", ['Silver']), [
    'Silver',
  ]);
});
