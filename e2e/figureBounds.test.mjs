// Figures beyond what any shop stores, typed into the screens key by key: refused with the
// field's name and bounds, nothing written; the arrows stop at the bound; an expense typed
// negative corrects the month.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  rewriteStoredImage,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';
import { storedValue, typeInto } from './typing.mjs';

let tab;
let lines;
const served = servedPageAndBrowser({}, async () => {
  tab = await served.browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
});

const replace = (text) => ['Control+A', text];

// The toast `text` that `action` brings up (older toasts may still be showing).
async function expectToast(text, action) {
  await tab.evaluate(() => document.querySelectorAll('.toast').forEach((toast) => (toast.dataset.seen = '1')));
  await action();
  await tab.locator('.toast:not([data-seen])', { hasText: text }).waitFor();
}

async function openInventory(section) {
  await tab.locator('.nav-item', { hasText: 'Inventory' }).click();
  await tab.waitForSelector('.inventory-page');
  await tab.locator('.segmented-item', { hasText: section }).click();
}

const purchaseRefusals = {
  quantity: 'Ordered quantity must be between 1 and 1,00,00,000',
  price: 'Unit price must be between ₹0 and ₹1,00,00,00,000',
  received: 'Received quantity must be between 0 and 1,00,00,000',
};

test('a purchase order and its receipt refuse a figure beyond its bound and leave the product as it was', async () => {
  await openInventory('Items');
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), ['Bounded Rice']);
  await typeInto(tab.locator('#product-purchase-price'), replace('40'));
  await typeInto(tab.locator('#product-selling-price'), replace('55'));
  await typeInto(tab.locator('#product-stock'), replace('51'));
  await expectToast('Product added to inventory', () => tab.getByRole('button', { name: 'Save Product' }).click());
  const product = () =>
    storedValue(
      tab,
      "SELECT stock_quantity || '|' || purchase_price FROM products WHERE name = 'Bounded Rice'",
      '51|40.0',
    );
  assert.equal(await product(), '51|40.0');

  await openInventory('Suppliers');
  await tab.getByRole('button', { name: 'New Supplier' }).click();
  await typeInto(tab.locator('#supplier-name'), ['Bounded Foods']);
  await typeInto(tab.locator('#supplier-contact'), ['Ravi']);
  await typeInto(tab.locator('#supplier-phone'), ['9811199001']);
  await expectToast('Supplier added', () => tab.getByRole('button', { name: 'Save Supplier' }).click());

  await openInventory('Purchases');
  await tab.getByRole('button', { name: 'New PO' }).click();
  await tab.selectOption('#po-supplier', { label: 'Bounded Foods (Ravi)' });
  await typeInto(tab.locator('#po-product-search'), ['Bounded Rice']);
  await tab.locator('.purchase-found', { hasText: 'Bounded Rice' }).click();
  const quantity = tab.locator('.purchase-line .purchase-quantity');
  const price = tab.locator('.purchase-line .purchase-price');
  const create = () => tab.getByRole('button', { name: 'Create Order' }).click();

  await typeInto(quantity, replace('10000001'));
  await typeInto(price, replace('5'));
  await expectToast(purchaseRefusals.quantity, create);
  await typeInto(quantity, replace('10'));
  await typeInto(price, replace('2,000,000,000'));
  await expectToast(purchaseRefusals.price, create);
  await typeInto(price, replace('-5'));
  await expectToast(purchaseRefusals.price, create);
  // The arrows stop at the bound: 9,999,999 and two steps up is 1,00,00,000.
  await typeInto(quantity, [...replace('9999999'), 'ArrowUp', 'ArrowUp']);
  assert.equal(await quantity.inputValue(), '10000000');
  await themeScreenshots(tab, join(screenshots, 'purchase-order-bounds'));
  assert.equal(await storedValue(tab, 'SELECT count(*) FROM purchase_orders', '0'), '0', 'no refused order is stored');
  await typeInto(quantity, replace('10'));
  await typeInto(price, replace('45'));
  await expectToast('Purchase Order created', create);

  await tab.locator('.orders-table tr', { hasText: 'Bounded Foods' }).getByRole('button', { name: 'GRN' }).click();
  const receivedPrice = tab.locator('.receipt-price');
  const receiving = tab.locator('.receipt-now');
  const approve = () => tab.getByRole('button', { name: 'Approve & Update Stock' }).click();
  await typeInto(receiving, replace('10000001'));
  await expectToast(purchaseRefusals.received, approve);
  await typeInto(receiving, replace('10'));
  await typeInto(receivedPrice, replace('2,000,000,000'));
  await expectToast(purchaseRefusals.price, approve);
  await typeInto(receivedPrice, [...replace('999999999.99'), 'ArrowUp']);
  assert.equal(await receivedPrice.inputValue(), '1000000000');
  await themeScreenshots(tab, join(screenshots, 'goods-receipt-bounds'));
  await tab.getByRole('button', { name: 'Cancel' }).click();
  assert.equal(await product(), '51|40.0');
  assert.equal(await storedValue(tab, "SELECT received_quantity || '|' || quantity FROM po_items", '0|10'), '0|10');
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
});

test("the product form refuses a price beyond the bound before asking whether it is meant, and its stock's arrow stops at 0", async () => {
  const questions = [];
  const asked = (dialog) => questions.push(dialog.message());
  tab.on('dialog', asked);
  await openInventory('Items');
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), ['Bounded Tea']);
  await typeInto(tab.locator('#product-selling-price'), replace('1,000,000,001'));
  await typeInto(tab.locator('#product-stock'), ['ArrowDown']);
  assert.equal(await tab.locator('#product-stock').inputValue(), '0');
  await expectToast('Failed to save product: Selling price must be between ₹0 and ₹1,00,00,00,000', () =>
    tab.getByRole('button', { name: 'Save Product' }).click(),
  );
  assert.deepEqual(questions, [], 'no price question');
  tab.off('dialog', asked);
  await typeInto(tab.locator('#product-selling-price'), replace('20'));
  await expectToast('Product added to inventory', () => tab.getByRole('button', { name: 'Save Product' }).click());
  assert.equal(
    await storedValue(
      tab,
      "SELECT stock_quantity || '|' || selling_price FROM products WHERE name = 'Bounded Tea'",
      '0|20.0',
    ),
    '0|20.0',
  );
});

test('a negative expense is stored as a correction and the month total falls by it', async () => {
  await tab.getByRole('link', { name: 'Expenses' }).click();
  await tab.waitForSelector('.expenses-page');
  const record = async (amount, description) => {
    await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
    await typeInto(tab.locator('#expense-amount'), [amount]);
    await tab.selectOption('#expense-category', { index: 1 });
    await typeInto(tab.locator('#expense-description'), [description]);
    await expectToast('Expense recorded successfully', () => tab.getByRole('button', { name: 'SAVE EXPENSE' }).click());
    await tab.locator('.expenses-table tbody tr', { hasText: description }).waitFor();
  };
  const total = () => tab.locator('.stat-value').first().textContent();
  await record('15,000', 'Shelf paint');
  assert.equal(await total(), '₹15,000');
  await record('-13,500', 'Shelf paint, typed once too high');
  assert.equal(await total(), '₹1,500');
  assert.equal(
    await storedValue(tab, "SELECT group_concat(amount, '|') FROM expenses", '15000.0|-13500.0'),
    '15000.0|-13500.0',
  );
  await themeScreenshots(tab, join(screenshots, 'expenses-correction'));
  // The dashboard's expenses of the day count the correction too.
  await tab.locator('.nav-item', { hasText: 'Dashboard' }).click();
  await tab.locator('[data-figure="expenses"] .stat-value', { hasText: '₹1,500' }).waitFor();
  assert.equal(await tab.locator('[data-figure="expenses"] .figure-note').textContent(), '2 transactions logged');
});

test("the register's commission rate is refused beyond 0 to 100 % and its arrows stop at 100", async () => {
  await rewriteStoredImage(
    tab,
    "INSERT INTO salesmen (name, phone, default_commission_pct) VALUES ('Kiran', '9811199002', 2)",
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await tab.locator('.nav-item', { hasText: 'Billing' }).click();
  await tab.waitForSelector('.billing-layout');
  await tab.click('.search-input');
  await tab.keyboard.type('Classic', { delay: 90 });
  await tab.locator('.search-results .register-list-row', { hasText: 'Classic White T-Shirt' }).click();
  await tab.locator('.cart-line').waitFor();
  const kiran = await tab.locator('.salesman-select option', { hasText: 'Kiran' }).getAttribute('value');
  await tab.selectOption('.salesman-select', kiran);
  await tab.getByRole('button', { name: 'UPI' }).click();
  const rate = tab.locator('.commission-field');
  for (const typed of ['250', '-50', '1e6']) {
    await typeInto(rate, replace(typed));
    await expectToast('Failed to save bill: Commission rate must be between 0% and 100%', () =>
      tab.keyboard.press('Control+s'),
    );
  }
  assert.deepEqual(sqliteRows(await storedImage(tab), 'SELECT COUNT(*) FROM bills'), ['0']);
  await typeInto(rate, [...replace('99.5'), 'ArrowUp', 'ArrowUp']);
  assert.equal(await rate.inputValue(), '100');
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  assert.equal(
    await storedValue(tab, "SELECT commission_pct || '|' || salesman_name FROM bills", '100.0|Kiran'),
    '100.0|Kiran',
  );
});
