// The built page in Chromium under the application's security policy.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rewriteStoredImage, servedPageAndBrowser, signIn, sqliteRows, storedImage, watchConsole } from './browser.mjs';

const served = servedPageAndBrowser({ harness: true, online: true });

async function until(condition, timeoutMs = 10_000) {
  for (const start = Date.now(); !condition() && Date.now() - start < timeoutMs;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('the page starts under the policy, creates the database and shows the PIN screen', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  const answer = await tab.goto(served.page.url);
  assert.match(answer.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await until(() => lines.includes('[DB] Sync: IndexedDB updated'));
  assert.ok(lines.includes('[DB] Sync: IndexedDB updated'), lines.join('\n'));
  assert.ok(!lines.some((line) => /Refused|pageerror|Content Security Policy/.test(line)), lines.join('\n'));
  assert.equal(await tab.title(), 'Tillwick');

  const image = await storedImage(tab);
  assert.deepEqual(sqliteRows(image, 'SELECT name FROM products ORDER BY id'), [
    'Classic White T-Shirt',
    'Blue Denim Jeans',
  ]);
  assert.deepEqual(sqliteRows(image, 'SELECT username FROM users ORDER BY id'), ['Owner', 'Admin', 'Cashier']);
  await tab.close();
});

test('after a reload the database comes back from IndexedDB with the rows written before', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.harness.url);
  await tab.evaluate(async () => {
    await window.harness.ready;
    await window.harness.execute('INSERT INTO customers (name, phone) VALUES (?, ?)', ['Asha', '9876543210']);
    await window.harness.saveDatabase();
  });
  assert.ok(!lines.includes('[DB] Loaded from IndexedDB'));

  await tab.reload();
  const rows = await tab.evaluate(async () => {
    await window.harness.ready;
    return {
      products: await window.harness.queryAll('SELECT name FROM products ORDER BY id'),
      customers: await window.harness.queryAll('SELECT name, phone FROM customers'),
    };
  });
  assert.ok(lines.includes('[DB] Loaded from IndexedDB'), lines.join('\n'));
  assert.deepEqual(rows.products, [{ name: 'Classic White T-Shirt' }, { name: 'Blue Denim Jeans' }]);
  assert.deepEqual(rows.customers, [{ name: 'Asha', phone: '9876543210' }]);
  assert.ok(!lines.some((line) => /Refused|pageerror/.test(line)), lines.join('\n'));
  await tab.close();
});

test('a store from before the second factor and short names signs in, sells from the search and shows its GST', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await rewriteStoredImage(
    tab,
    `ALTER TABLE users DROP COLUMN totp_secret; ALTER TABLE users DROP COLUMN totp_enrolled;
     ALTER TABLE products DROP COLUMN short_name;`,
  );
  await tab.reload();
  await signIn(tab, '1111');
  await tab.goto(`${served.page.url}#/billing`);
  await tab.click('.search-input');
  await tab.keyboard.type('Denim');
  await tab.locator('.search-results .register-list-row', { hasText: 'Blue Denim Jeans' }).click();
  await tab.waitForSelector('.cart-line');
  await tab.click('.payment-mode:has-text("Cash")');
  await tab.click('.cash-tendered');
  await tab.keyboard.type('2000');
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  await tab.goto(`${served.page.url}#/gst`);
  await tab.locator('main.reports-page').waitFor();
  await tab.waitForFunction(() => document.querySelector('main')?.getAttribute('aria-busy') !== 'true');
  assert.equal(await tab.locator('.toast', { hasText: 'Failed to load GST data' }).count(), 0);
  assert.ok(!lines.some((line) => line.includes('no such column')), lines.join('\n'));
  await tab.close();
});
