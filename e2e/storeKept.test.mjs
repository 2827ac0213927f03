// What the shop has is never lost on the built page: a void or a registration whose stored copy
// fails is not shown as done, a store whose copy is refused stops the till until a new one is
// chosen, and an older store opens with every row.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  putStoredImage,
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
const human = { delay: 60 };

// While `window.failImagePuts` is set, every write of the database image into IndexedDB (the
// first copy outside the host) fails as a full disk would make it. Without a worker the saves
// run on the page, where this reaches them.
function failImagePuts() {
  window.Worker = undefined;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.failImagePuts && this.name === 'persistence')
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
}

// The stored rows once the copy's save has caught up, read until `settled(rows)` holds.
async function storedRowsOnce(tab, sql, settled) {
  let rows;
  for (const start = Date.now(); Date.now() - start < 30_000; await tab.waitForTimeout(100)) {
    const bytes = await storedImage(tab);
    rows = bytes.length > 0 ? sqliteRows(bytes, sql) : [];
    if (settled(rows)) return rows;
  }
  return rows;
}

// An image made by the sqlite3 tool from `script`, as bytes.
function imageOf(script) {
  const dir = mkdtempSync(join(tmpdir(), 'tillwick-shape-'));
  try {
    const file = join(dir, 'image.sqlite');
    execFileSync('sqlite3', [file], { input: script });
    return Array.from(readFileSync(file));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A tab on a store of its own: the tests share the browser's origin, whose copies are removed
// once the page's first save has written them (none follows until someone signs in).
async function freshStoreTab(init) {
  const tab = await served.browser.context.newPage();
  if (init) await tab.addInitScript(init);
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 60_000 });
  for (const start = Date.now(); (await storedImage(tab)).length === 0; await tab.waitForTimeout(100))
    if (Date.now() - start > 20_000) throw new Error('the first save did not come');
  await tab.evaluate(async () => {
    localStorage.clear();
    sessionStorage.clear();
    await new Promise((resolve) => {
      const request = indexedDB.deleteDatabase('Tillwick_V2');
      request.onsuccess = request.onerror = request.onblocked = resolve;
    });
  });
  await tab.reload();
  return tab;
}

// The page starts from the IndexedDB copy alone: the localStorage copy would be the next found.
async function startFromIndexedDbOnly(tab, bytes) {
  await putStoredImage(tab, bytes);
  await tab.evaluate(() => localStorage.removeItem('tillwick_db'));
  await tab.reload();
}

test('a void whose stored copy fails says why and is undone: after a restart the bill is as it was', async () => {
  const tab = await freshStoreTab(failImagePuts);
  const lines = watchConsole(tab);
  await signIn(tab, '1111');
  await rewriteStoredImage(
    tab,
    "INSERT INTO bills (bill_number, gross_amount, net_amount, payment_mode, status) VALUES ('BILL-00001', 399, 399, 'CASH', 'COMPLETED');" +
      "INSERT INTO bill_items (bill_id, product_id, product_name, quantity, mrp, selling_price, total) VALUES (1, 1, 'Classic White T-Shirt', 2, 499, 399, 798);" +
      'UPDATE products SET stock_quantity = 48 WHERE id = 1;',
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await tab.goto(`${served.page.url}#/reports`);
  await tab.getByRole('button', { name: 'Bill History' }).click();
  await tab.locator('.history-row', { hasText: 'BILL-00001' }).click();
  tab.once('dialog', (dialog) => void dialog.accept());
  await tab.evaluate(() => (window.failImagePuts = true));
  await tab.getByRole('button', { name: '⚠️ Void & Restore Stock' }).click();
  await tab.locator('.toast.error', { hasText: 'Failed to void: ' }).waitFor();
  assert.match(await tab.locator('.toast.error').first().textContent(), /quota has been exceeded/);
  assert.equal(await tab.getByText('✅ Bill BILL-00001 voided, stock restored.').count(), 0);
  await tab.evaluate(() => (window.failImagePuts = false));

  // A restart finds the bill as before the void, and the stock with it.
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  const rows = sqliteRows(
    await storedImage(tab),
    "SELECT (SELECT status || '|' || COALESCE(voided_at, '') FROM bills WHERE id = 1) || '|' || " +
      '(SELECT stock_quantity FROM products WHERE id = 1)',
  );
  assert.deepEqual(rows, ['COMPLETED||48']);
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
  await tab.close();
});

test('a registration whose save failed is not called successful, and the retried sale names a customer that exists', async () => {
  const tab = await freshStoreTab(failImagePuts);
  await signIn(tab, '3333', '.billing-layout');
  await tab.click('.search-input');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  await tab.click('.cash-tendered');
  await tab.keyboard.type('1000', human);

  const register = async () => {
    await tab.click('button:has-text("+ Register New Customer")');
    await tab.click('.customer-register-form input[name=phone]');
    await tab.keyboard.type('9812345678', human);
    await tab.click('.customer-register-form input[name=name]');
    await tab.keyboard.type('Kavya Rao', human);
    await tab.click('.customer-register-form button:text-is("Register")');
    await tab.waitForSelector('.customer-attached');
  };
  await tab.evaluate(() => (window.failImagePuts = true));
  await register();
  await tab.locator('.toast.error', { hasText: 'Customer Kavya Rao is not saved yet: ' }).waitFor();
  assert.equal(await tab.locator('.toast', { hasText: 'Customer registered successfully' }).count(), 0);
  await themeScreenshots(tab, join(screenshots, 'register-customer-not-saved'));

  // The sale fails and takes the unsaved customer back with it: the cart no longer names them.
  await tab.click('.generate-bill');
  await tab.locator('.toast.error', { hasText: 'Failed to save bill:' }).waitFor();
  await tab.locator('.toast.error', { hasText: 'Customer Kavya Rao was not kept' }).waitFor();
  await tab.waitForSelector('.customer-attached', { state: 'detached' });
  assert.equal(await tab.locator('.cart-line').count(), 1);

  await tab.evaluate(() => (window.failImagePuts = false));
  await register();
  await tab.locator('.toast', { hasText: 'Customer registered successfully' }).waitFor();
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  const rows = await storedRowsOnce(
    tab,
    'SELECT b.bill_number, b.customer_id = c.id, c.name, (SELECT COUNT(*) FROM customers) FROM bills AS b ' +
      'LEFT JOIN customers AS c ON c.id = b.customer_id',
    (found) => found[0] !== undefined && found[0] !== '',
  );
  assert.deepEqual(rows, ['BILL-00001|1|Kavya Rao|1']);
  await tab.close();
});

test('a store whose every copy is refused stops the till until a new store is chosen, which numbers on', async () => {
  const tab = await freshStoreTab();
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(tab, "INSERT INTO bills (id, bill_number) VALUES (41, 'BILL-00041');");
  const refused = (await storedImage(tab)).slice(0, -1); // one byte short of its last page
  await startFromIndexedDbOnly(tab, refused);

  const alert = tab.locator('[role="alert"]');
  await alert.waitFor({ timeout: 20_000 });
  const told = await alert.textContent();
  assert.match(told, /Database load failed: Tillwick cannot open its store/);
  assert.match(told, /The IndexedDB copy was refused \(the stored image is damaged: /);
  const kept = told.match(/kept in IndexedDB as (unusable_indexedDB_\d+)/)?.[1];
  assert.ok(kept, told);
  assert.equal(await tab.locator('.pin-login-screen').count(), 0);
  await themeScreenshots(tab, join(screenshots, 'store-refused'));
  // Nothing wrote over the refused copy, and its bytes are also under the key named.
  assert.deepEqual(await storedImage(tab), refused);
  const keptBytes = await tab.evaluate(
    (key) =>
      new Promise((resolve) => {
        const open = indexedDB.open('Tillwick_V2', 1);
        open.onsuccess = () => {
          const get = open.result.transaction('persistence').objectStore('persistence').get(key);
          get.onsuccess = () => resolve(Array.from(get.result ?? []));
        };
      }),
    kept,
  );
  assert.deepEqual(keptBytes, refused);

  // A no keeps the stop; a yes, to a question naming what is kept, starts the new store.
  tab.once('dialog', (dialog) => void dialog.dismiss());
  await tab.getByRole('button', { name: 'Start a new store' }).click();
  await tab.getByRole('button', { name: 'Start a new store' }).waitFor();
  let question;
  tab.once('dialog', (dialog) => {
    question = dialog.message();
    void dialog.accept();
  });
  await tab.getByRole('button', { name: 'Start a new store' }).click();
  await signIn(tab, '3333', '.billing-layout');
  assert.match(question, new RegExp(`kept in IndexedDB as ${kept}`));
  assert.match(question, /numbered on from BILL-00042/);
  // A new store is empty: the shop puts a product in before its first sale.
  await rewriteStoredImage(
    tab,
    "INSERT INTO products (barcode, name, selling_price, mrp, stock_quantity) VALUES ('8901234567890', 'Tea', 10, 10, 5);",
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  await tab.click('.search-input');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  await tab.click('.payment-mode:has-text("Card")');
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  const rows = await storedRowsOnce(tab, 'SELECT bill_number FROM bills', (found) => found[0] !== '');
  assert.deepEqual(rows, ['BILL-00042']);
  await tab.close();
});

test('a store of older shapes opens with every row: the owner signs in as the owner and sells', async () => {
  const tab = await freshStoreTab();
  await tab.waitForSelector('.pin-login-screen', { timeout: 60_000 });
  const older = imageOf(`
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL, pin TEXT NOT NULL);
INSERT INTO users (username, pin) VALUES ('Owner', '1111'), ('Ravi', '4321'), ('Admin', '2222');
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, name TEXT, selling_price REAL DEFAULT 0,
  mrp REAL DEFAULT 0, stock_quantity INTEGER DEFAULT 0);
INSERT INTO products (barcode, name, selling_price, mrp, stock_quantity) VALUES ('8901234567890', 'Old Soap', 35, 40, 9),
  ('222', NULL, 50, 50, 4);
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL);
INSERT INTO customers (name, phone) VALUES ('Asha', '9800000001'), ('Asha Husband', '9800000001'), ('Gone', '9800000003');
DELETE FROM customers WHERE name = 'Gone';
CREATE TABLE bills (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_number TEXT UNIQUE NOT NULL, net_amount REAL DEFAULT 0);
INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 35), ('BILL-00002', 50);
CREATE TABLE bill_items (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_id INTEGER NOT NULL REFERENCES bills(id),
  product_id INTEGER NOT NULL REFERENCES products(id), product_name TEXT NOT NULL, total REAL NOT NULL);
INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES (1, 1, 'Old Soap', 35), (2, 2, 'Loose oil', 50);
`);
  await startFromIndexedDbOnly(tab, older);
  await signIn(tab, '1111');
  await tab.locator('.nav-item[title="Settings"]').waitFor();
  await tab.goto(`${served.page.url}#/billing`);
  await tab.waitForSelector('.billing-layout');
  await tab.click('.search-input');
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line:has-text("Old Soap")');
  await tab.click('.payment-mode:has-text("Card")');
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  const rows = await storedRowsOnce(
    tab,
    "SELECT (SELECT group_concat(id || ':' || phone, ',') FROM customers) || '|' || " +
      "(SELECT group_concat(id || ':' || bill_number || ':' || COALESCE(created_at, 'none'), ',') FROM bills WHERE id <= 2) || '|' || " +
      "(SELECT bill_number FROM bills WHERE id > 2) || '|' || (SELECT role FROM users WHERE username = 'Owner') || '|' || " +
      "(SELECT seq FROM sqlite_sequence WHERE name = 'customers') || '|' || (SELECT stock_quantity FROM products WHERE id = 1)",
    (found) => /BILL-00003/.test(found[0] ?? ''),
  );
  assert.deepEqual(rows, ['1:9800000001,2:9800000001|1:BILL-00001:none,2:BILL-00002:none|BILL-00003|SUPERADMIN|3|8']);
  await tab.close();
});
