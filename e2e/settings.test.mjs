// The settings screen on the built page: the form and its save, the at-once controls, a failed
// write, what each role sees, the coupon section, and the Data Management card's operations.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  pageCaughtUp,
  putStoredImage,
  rewriteStoredImage,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  watchConsole,
} from './browser.mjs';
import { typeInto } from './typing.mjs';

const served = servedPageAndBrowser({ harness: true, timezoneId: 'Asia/Kolkata', locale: 'en-IN' });

// A fresh origin state: the stored copies and preferences of the earlier test are gone.
async function freshPage(tab) {
  await tab.goto(served.page.url);
  await tab.evaluate(async () => {
    localStorage.clear();
    sessionStorage.clear();
    for (const { name } of await indexedDB.databases())
      await new Promise((resolve) => {
        const request = indexedDB.deleteDatabase(name);
        request.onsuccess = request.onerror = request.onblocked = resolve;
      });
  });
  await tab.reload();
}

async function openSettings(tab, pin) {
  await freshPage(tab);
  await signIn(tab, pin);
  await tab.goto(`${served.page.url}#/settings`);
  await tab.waitForSelector('.settings-grid');
}

const toastTexts = (tab) => tab.locator('.toast').allTextContents();
const waitForToast = (tab, text) => tab.locator('.toast', { hasText: text }).first().waitFor({ timeout: 15_000 });
const rows = async (tab, sql) => sqliteRows(await storedImage(tab), sql);
const field = (tab, label) => tab.locator('label.input-group', { hasText: label }).locator('input, select').first();

test('the owner saves the form after the at-once controls, and it stays after a reload', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '1111');
  await tab.selectOption('label.input-group:has-text("Theme") select', 'dark');
  await tab.click('button[aria-label="Enable Dynamic Currency Conversion"]');
  await tab.selectOption('label.input-group:has-text("Display Currency") select', 'USD');
  await tab.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'dark');

  await tab.fill('input[placeholder="Tillwick"]', 'Corner Mart');
  await field(tab, 'Report Time').fill('21:15');
  // The scheduler is restarted with the saved values: its start is seen by the timer it sets.
  await tab.evaluate(() => {
    window.__timers = [];
    const original = window.setInterval;
    window.setInterval = (handler, ms, ...rest) => {
      window.__timers.push(ms);
      return original(handler, ms, ...rest);
    };
  });
  await tab.click('button.settings-save');
  await waitForToast(tab, 'Settings saved ✅');
  assert.ok((await tab.evaluate(() => window.__timers)).includes(30_000));

  await tab.reload();
  await tab.waitForSelector('.settings-grid');
  assert.equal(await tab.inputValue('input[placeholder="Tillwick"]'), 'Corner Mart');
  assert.equal(await field(tab, 'Report Time').inputValue(), '21:15');
  assert.equal(await tab.inputValue('label.input-group:has-text("Display Currency") select'), 'USD');
  assert.equal(await tab.evaluate(() => document.documentElement.getAttribute('data-theme')), 'dark');
  assert.deepEqual(
    await rows(
      tab,
      "SELECT key || '=' || value FROM settings WHERE key IN ('store_name', 'daily_report_time', 'currency_display') ORDER BY key",
    ),
    ['currency_display=USD', 'daily_report_time=21:15', 'store_name=HVQ Corner Mart'],
  );
  await tab.screenshot({ path: join(screenshots, 'settings-dark.png'), fullPage: true });
  await tab.selectOption('label.input-group:has-text("Theme") select', 'light');
  await tab.screenshot({ path: join(screenshots, 'settings-light.png'), fullPage: true });
  await tab
    .locator('.settings-card', { hasText: 'Data Management' })
    .screenshot({ path: join(screenshots, 'settings-data-light.png') });
  await tab.close();
});

test('a failed write shows its error and keeps the typed value', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '1111');
  // The statement of one key fails; the others are written.
  await breakSettings(tab);
  await typeInto(tab.locator('label.input-group:has-text("Store Address") textarea'), ['12 MG Road']);
  await typeInto(tab.locator('input[placeholder="Tillwick"]'), ['Control+A', 'Lane Shop']);
  await tab.click('button.settings-save');
  await waitForToast(tab, 'store_address_is_locked');
  assert.ok(!(await toastTexts(tab)).includes('Settings saved ✅'));
  assert.equal(await tab.inputValue('label.input-group:has-text("Store Address") textarea'), '12 MG Road');
  assert.equal(await tab.inputValue('input[placeholder="Tillwick"]'), 'Lane Shop');
  await tab.close();
});

// Breaks the stored copy's settings table for one value, then starts the page from it.
async function breakSettings(tab) {
  await rewriteStoredImage(
    tab,
    // A constraint of the table itself: a trigger an image brings is dropped as it is loaded.
    `CREATE TABLE locked (key TEXT PRIMARY KEY, value TEXT, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
       CONSTRAINT store_address_is_locked CHECK (NOT (key = 'store_address' AND value = '12 MG Road')));
     INSERT INTO locked SELECT key, value, updated_at FROM settings;
     DROP TABLE settings;
     ALTER TABLE locked RENAME TO settings;`,
  );
  await tab.reload();
  await tab.waitForSelector('.settings-grid', { timeout: 20_000 });
}

test('an administrator sees no owner sections and a cashier never reaches the screen', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '2222');
  const text = await tab.locator('.settings-grid').textContent();
  for (const absent of ['User & Role Management', 'Two-Factor', 'Reset to Factory'])
    assert.ok(!text.includes(absent), absent);
  assert.ok(text.includes('Remove All Data'));
  assert.ok(text.includes('Coupon Management'));

  await freshPage(tab);
  await signIn(tab, '3333');
  await tab.goto(`${served.page.url}#/settings`);
  // The address was answered: with the register, or with the screen the cashier must not see.
  await tab.locator('.billing-layout, .settings-grid').first().waitFor();
  await pageCaughtUp(tab);
  assert.equal(await tab.locator('.settings-grid').count(), 0);
  assert.notEqual(new URL(tab.url()).hash, '#/settings');
  await tab.close();
});

test('the coupon section creates a coupon and deactivates it', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '2222');
  await tab.click('button:has-text("New Coupon")');
  await typeInto(tab.locator('input.coupon-code-input'), ['welcome10']);
  await typeInto(tab.locator('.coupon-form label.input-group', { hasText: 'Percentage' }).locator('input'), ['10']);
  for (const theme of ['dark', 'light']) {
    await tab.selectOption('label.input-group:has-text("Theme") select', theme);
    await tab.locator('.coupon-section').screenshot({ path: join(screenshots, `coupon-form-${theme}.png`) });
    await tab
      .locator('.settings-card', { hasText: 'Label Printing' })
      .screenshot({ path: join(screenshots, `settings-labels-${theme}.png`) });
  }
  await tab.click('button:has-text("Create Coupon")');
  await tab.locator('.coupon-code', { hasText: 'WELCOME10' }).waitFor();
  await tab.click('button.coupon-deactivate');
  await tab.click('.modal-overlay button.btn-danger');
  await waitForToast(tab, 'Coupon deactivated');
  assert.deepEqual(await rows(tab, "SELECT code || ':' || is_active FROM coupons"), ['WELCOME10:0']);
  await tab.close();
});

test('Populate Demo fills the store and the dashboard shows today', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '2222');
  tab.on('dialog', (dialog) => dialog.accept());
  let reloaded = tab.waitForEvent('load', { timeout: 60_000 }); // the page starts again after the toast
  await tab.click('button:has-text("Populate Demo")');
  await waitForToast(tab, 'Demo data generated: ');
  await reloaded;
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  // Today in the browser's zone, India.
  const [bills, today] = (
    await rows(
      tab,
      "SELECT COUNT(*) || '|' || (SELECT COUNT(*) FROM bills WHERE date(created_at, '+330 minutes') = date('now', '+330 minutes')) FROM bills",
    )
  )[0].split('|');
  assert.ok(Number(bills) >= 300);
  await tab.goto(`${served.page.url}#/dashboard`);
  await tab.waitForSelector('[data-figure="revenue"] .figure-note');
  await tab.waitForFunction(
    (text) => document.querySelector('[data-figure="revenue"] .figure-note')?.textContent === text,
    `${today} invoices generated`,
  );

  // Then the removal empties the lists.
  await tab.goto(`${served.page.url}#/settings`);
  reloaded = tab.waitForEvent('load', { timeout: 60_000 });
  await tab.click('button:has-text("Remove All Data")');
  await waitForToast(tab, 'All business data removed. Restoring a clean app…');
  await reloaded;
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  assert.deepEqual(
    await rows(
      tab,
      'SELECT (SELECT COUNT(*) FROM products) + (SELECT COUNT(*) FROM bills) + (SELECT COUNT(*) FROM customers)',
    ),
    ['0'],
  );
  await tab.goto(`${served.page.url}#/customers`);
  await tab.locator('td.customers-empty').waitFor();
  await pageCaughtUp(tab);
  assert.equal(await tab.locator('tbody tr').count(), 1);
  await tab.close();
});

test('the factory reset as the owner removes the product pictures too', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '1111');
  await tab.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('tillwick-images', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('product-images', { keyPath: 'key' });
        open.onsuccess = () => {
          const put = open.result
            .transaction('product-images', 'readwrite')
            .objectStore('product-images')
            .put({ key: 'img-1', blob: new Blob(['x'], { type: 'image/jpeg' }) });
          put.onsuccess = () => {
            open.result.close();
            resolve();
          };
          put.onerror = () => reject(put.error);
        };
      }),
  );
  tab.on('dialog', (dialog) => dialog.accept());
  const reloaded = tab.waitForEvent('load', { timeout: 60_000 }); // the reset starts the page again
  await tab.click('button:has-text("Reset to Factory")');
  await reloaded;
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  const names = await tab.evaluate(async () => (await indexedDB.databases()).map((db) => db.name));
  assert.ok(!names.includes('tillwick-images'), names.join(','));
  assert.deepEqual(await rows(tab, 'SELECT COUNT(*) FROM products'), ['0']);
  await tab.close();
});

test('the factory reset gives no restored user a PIN another user holds', async () => {
  const tab = await served.browser.context.newPage();
  await openSettings(tab, '1111');
  tab.on('dialog', (dialog) => dialog.accept());
  // The row of the user of that name (a cashier's row also says CASHIER).
  const row = (name) =>
    tab.locator('.user-row').filter({ has: tab.locator('.user-name', { hasText: new RegExp(`^${name}$`) }) });
  await row('Cashier').locator('button[title="Delete User"]').click();
  await waitForToast(tab, 'deleted');
  await typeInto(tab.getByPlaceholder('e.g. John'), ['Ravi']);
  await typeInto(tab.getByPlaceholder('****'), ['3333']);
  await tab.click('button:text-is("Add User")');
  await tab.locator('.user-row', { hasText: 'Ravi' }).waitFor();

  const reloaded = tab.waitForEvent('load', { timeout: 60_000 });
  await tab.click('button:has-text("Reset to Factory")');
  await reloaded;
  await waitForToast(tab, 'Cashier came back without a PIN, as another user has the initial one.');
  assert.deepEqual(await rows(tab, "SELECT username, pin = '', needs_pin_reset FROM users ORDER BY id"), [
    'Owner|0|1',
    'Admin|0|1',
    'Ravi|0|0',
    'Cashier|1|1',
  ]);
  await tab.goto(`${served.page.url}#/settings`);
  await row('Cashier').locator('text=Needs a PIN').waitFor();
  await tab
    .locator('.user-row')
    .first()
    .locator('..')
    .screenshot({ path: join(screenshots, 'user-needs-pin.png') });
  const lines = watchConsole(tab);
  const saves = () => lines.filter((line) => line === '[DB] Sync: IndexedDB updated').length;
  const before = saves();
  await row('Cashier').locator('button[title="Change PIN"]').click();
  await tab.keyboard.type('4646');
  await tab.click('.pin-prompt button:text-is("OK")');
  await waitForToast(tab, 'PIN updated successfully');
  // The list says so at once, not only once the screen is opened again.
  await row('Cashier').locator('text=Needs a PIN').waitFor({ state: 'detached' });
  for (const start = Date.now(); saves() === before; await new Promise((resolve) => setTimeout(resolve, 50)))
    assert.ok(Date.now() - start < 15_000, 'the new PIN was not saved');

  // Each PIN signs in its own user, and only that one.
  const signedInAs = () =>
    tab.evaluate(() => JSON.parse(sessionStorage.getItem('tillwick_session')).state.user.username);
  for (const [pin, username] of [
    ['3333', 'Ravi'],
    ['4646', 'Cashier'],
    ['2222', 'Admin'],
    ['1111', 'Owner'],
  ]) {
    await tab.evaluate(() => sessionStorage.clear());
    await tab.reload();
    await signIn(tab, pin);
    assert.equal(await signedInAs(), username, pin);
  }
  await tab.close();
});

test('the sales history export is the expected file, byte for byte', async () => {
  const tab = await served.browser.context.newPage();
  await tab.goto(served.harness.url);
  const image = await tab.evaluate(async () => {
    const { harness } = window;
    await harness.ready;
    await harness.execute('DELETE FROM products');
    await harness.execute(
      "INSERT INTO products (id, name, selling_price, mrp, purchase_price, gst_rate, stock_quantity) VALUES (1, 'Tea', 33.3, 40, 20, 18, 50)",
    );
    await harness.execute('INSERT INTO salesmen (id, name) VALUES (1, \'Ravi "RK", Senior\')');
    const line = {
      product_id: 1,
      product_name: 'Tea',
      quantity: 3,
      mrp: 40,
      selling_price: 33.3,
      purchase_price: 20,
      gst_rate: 18,
    };
    const first = await harness.createBill({
      lines: [line],
      salesmanId: 1,
      salesmanName: 'Ravi "RK", Senior',
      commissionPct: 2,
      paymentMode: 'UPI',
    });
    const second = await harness.createBill({ lines: [{ ...line, quantity: 1 }], paymentMode: 'UPI' });
    await harness.execute("UPDATE bills SET created_at = '2026-03-04 05:30:00' WHERE id = ?", [first.id]);
    await harness.execute("UPDATE bills SET created_at = '2026-03-05 14:45:10', status = 'VOID' WHERE id = ?", [
      second.id,
    ]);
    await harness.saveDatabase();
    return Array.from(harness.exportImageForSave().bytes);
  });
  await tab.goto(served.page.url);
  await putStoredImage(tab, image);
  await tab.reload();
  await signIn(tab, '2222');
  await tab.goto(`${served.page.url}#/settings`);
  const [download] = await Promise.all([
    tab.waitForEvent('download'),
    tab.click('button:has-text("Export Sales History (Excel/CSV)")'),
  ]);
  assert.match(download.suggestedFilename(), /^Tillwick_Sales_\d{4}-\d{2}-\d{2}\.csv$/);
  const bytes = readFileSync(await download.path());
  assert.deepEqual(bytes, readFileSync(join(import.meta.dirname, 'expected/sales-history.csv')));
  await waitForToast(tab, 'Sales data exported as CSV/Excel');
  await tab.close();
});
