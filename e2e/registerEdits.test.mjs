// A cashier's price and discount edits typed key by key at the register: a cut or a raised
// discount asks the supervisor once, when the cashier is done with the field, and the saved bill
// holds what was typed, or the old value after a refusal.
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
import { storedValue, typeInto, typeKeys } from './typing.mjs';

const served = servedPageAndBrowser();

// Everything a person could have typed into behind the dialog.
const fieldTexts = (tab) =>
  tab.$$eval('.billing-layout input:not([type=checkbox])', (fields) => fields.map((field) => field.value));

test("a cashier's cut and discount are asked once and stored as typed; a raise asks nothing; a refusal keeps the old price", async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(() => {
    window.supervisorAsks = 0;
    window.addEventListener('requireAdminAuth', () => window.supervisorAsks++);
  });
  const asks = () => tab.evaluate(() => window.supervisorAsks);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate) ' +
      "VALUES ('SCARF-650', 'Silk Scarf', 'Apparel', 400, 800, 650, 10, 5), ('CUP-90', 'Tea Cup', 'Household', 50, 100, 90, 10, 0)",
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });

  for (const name of ['Silk Scarf', 'Tea Cup']) {
    // Slower than the scanner's 50 ms between keys, or the name would be taken for a code.
    await tab.click('.search-input');
    await tab.keyboard.type(name, { delay: 90 });
    await tab.locator('.search-results .register-list-row', { hasText: name }).click();
  }
  const scarf = tab.locator('.cart-line', { hasText: 'Silk Scarf' });
  const cup = tab.locator('.cart-line', { hasText: 'Tea Cup' });
  await cup.waitFor();

  // 650 → 600: nothing is asked while typing, the line keeps 650 until the supervisor agrees.
  await typeInto(scarf.locator('.cart-price'), ['Control+A', '6', '0', '0']);
  assert.equal(await asks(), 0);
  assert.equal(await scarf.locator('.cart-line-total').textContent(), rupees(650));
  await themeScreenshots(tab, join(screenshots, 'register-line-edit'));
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.admin-auth');
  assert.equal(await scarf.locator('.cart-line-total').textContent(), rupees(650));
  // The field shows what the line holds until the supervisor answers.
  assert.equal(await scarf.locator('.cart-price').inputValue(), '650');
  await themeScreenshots(tab, join(screenshots, 'register-supervisor'));

  // Keys typed while the dialog is open reach no field, enter no digit, press no pad button
  // (Tab brings none the focus; Enter, Space and a scan's Enter press nothing) and do not close it.
  const before = await fieldTexts(tab);
  await typeKeys(tab, ['12', 'Backspace', '4', 'Enter', 'Escape', 'Tab', '7', 'Control+s']);
  await typeKeys(tab, ['Tab', 'Tab', 'Enter', 'Tab', ' ', 'Shift+Tab', 'Enter', 'Tab', 'Tab', 'Tab', ' ']);
  assert.ok(
    await tab.evaluate(() => !document.activeElement?.closest('.admin-auth button')),
    'no pad button has the focus',
  );
  await scan(tab, '8901234567890');
  await tab.keyboard.press('Enter');
  assert.deepEqual(await fieldTexts(tab), before);
  assert.equal(await tab.locator('.admin-auth .pin-dot.filled').count(), 0);
  assert.equal(await tab.locator('.admin-auth').count(), 1);
  // A click on the pad does press it.
  await tab.click('.admin-auth .number-pad button:text-is("5")');
  await tab.locator('.admin-auth .pin-dot.filled').waitFor();
  await tab.click('.admin-auth .number-pad button:text-is("DEL")');
  await tab.waitForFunction(() => !document.querySelector('.admin-auth .pin-dot.filled'));
  await padEnter(tab, '.admin-auth', '2222', 'VERIFY');
  await tab.waitForSelector('.admin-auth', { state: 'detached' });
  await tab.waitForFunction(() => document.querySelector('.cart-line .cart-line-total')?.textContent?.includes('600'));
  assert.equal(await scarf.locator('.cart-price').inputValue(), '600');
  assert.equal(await asks(), 1);

  // A discount of 10, left by Tab: asked once.
  await typeInto(scarf.locator('.cart-discount'), ['Control+A', '1', '0', 'Tab']);
  await tab.waitForSelector('.admin-auth');
  await padEnter(tab, '.admin-auth', '2222', 'VERIFY');
  await tab.waitForSelector('.admin-auth', { state: 'detached' });
  await tab.locator('.cart-line-total', { hasText: rupees(590) }).waitFor();
  assert.equal(await asks(), 2);

  // 90 → 95, though its first key reads lower: nothing is asked.
  await typeInto(cup.locator('.cart-price'), ['Control+A', '9', '5', 'Enter']);
  await cup.locator('.cart-line-total', { hasText: rupees(95) }).waitFor();
  assert.equal(await asks(), 2);
  assert.equal(await tab.locator('.admin-auth').count(), 0);

  // 95 → 80, refused by the close button: the field shows 95 again.
  await typeInto(cup.locator('.cart-price'), ['Control+A', '8', '0', 'Enter']);
  await tab.waitForSelector('.admin-auth');
  await tab.click('.admin-auth button[aria-label="Close"]');
  await tab.waitForSelector('.admin-auth', { state: 'detached' });
  await tab.waitForFunction(() => document.querySelectorAll('.cart-price')[1]?.value === '95');
  assert.equal(await asks(), 3);

  await typeInto(tab.locator('.cash-tendered'), ['1', '0', '0', '0']);
  await tab.keyboard.press('Control+s');
  await tab.waitForSelector('.last-bill-banner');
  assert.equal(await storedValue(tab, 'SELECT COUNT(*) FROM bill_items', 2), '2');
  assert.deepEqual(
    sqliteRows(
      await storedImage(tab),
      "SELECT product_name || '|' || selling_price || '|' || discount FROM bill_items",
    ),
    ['Silk Scarf|600.0|10.0', 'Tea Cup|95.0|0.0'],
  );
  assert.deepEqual(sqliteRows(await storedImage(tab), 'SELECT cash_received FROM bills'), ['1000.0']);
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
  await tab.close();
});

test('a price too large to add up shows no totals and is refused when saved, the cart kept as typed', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await tab.click('.search-input');
  await tab.keyboard.type('Classic', { delay: 90 });
  await tab.locator('.search-results .register-list-row', { hasText: 'Classic White T-Shirt' }).click();
  const line = tab.locator('.cart-line');
  await line.waitFor();

  // A raise, so nothing is asked; at two units the line's amount is beyond any number. Slower
  // than the scanner's 50 ms between keys, or the digits would be taken for a code.
  await typeInto(line.locator('.cart-price'), ['Control+A']);
  await tab.keyboard.type('1e3080', { delay: 90 });
  await typeKeys(tab, ['Backspace', 'Enter']);
  await typeInto(line.locator('.cart-qty'), ['Control+A', '2']);
  await tab.locator('.payable-value', { hasText: '—' }).waitFor();
  assert.equal(await line.locator('.cart-line-total').textContent(), '—');
  assert.equal(await tab.locator('.change-box').count(), 0);
  await themeScreenshots(tab, join(screenshots, 'register-overflow'));

  await tab.keyboard.press('Control+s');
  await tab
    .locator('.toast.error', {
      hasText: 'Failed to save bill: Classic White T-Shirt: price must be between ₹0 and ₹1,00,00,00,000',
    })
    .waitFor();
  assert.deepEqual(
    [await line.locator('.cart-price').inputValue(), await line.locator('.cart-qty').inputValue()],
    ['1e308', '2'],
  );
  assert.deepEqual(sqliteRows(await storedImage(tab), 'SELECT COUNT(*) FROM bill_items WHERE selling_price > 1e300'), [
    '0',
  ]);
  assert.deepEqual(
    lines.filter((text) => text.startsWith('pageerror')),
    [],
  );
  await tab.close();
});

test("a search row's picture opens over the register and closes on a click, adding nothing", async () => {
  const tab = await served.browser.context.newPage();
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await tab.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 200;
    const paint = canvas.getContext('2d');
    paint.fillStyle = '#0EA5E9';
    paint.fillRect(0, 0, 200, 200);
    paint.fillStyle = '#F59E0B';
    paint.fillRect(50, 50, 100, 100);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg'));
    await new Promise((resolve, reject) => {
      const open = indexedDB.open('tillwick-images', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('product-images', { keyPath: 'key' });
      open.onsuccess = () => {
        const put = open.result
          .transaction('product-images', 'readwrite')
          .objectStore('product-images')
          .put({ key: 'frame-picture', blob });
        put.onsuccess = resolve;
        put.onerror = () => reject(put.error);
      };
      open.onerror = () => reject(open.error);
    });
  });
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate, image_key) ' +
      "VALUES ('FRAME-1', 'Picture Frame', 'Household', 100, 250, 199, 5, 12, 'frame-picture')",
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  await tab.click('.search-input');
  await tab.keyboard.type('Picture', { delay: 90 });
  await tab.locator('.search-results img.product-thumb').click();
  await tab.waitForSelector('.picture-overlay [role=dialog] img');
  await themeScreenshots(tab, join(screenshots, 'register-picture'));
  await tab.mouse.click(20, 20);
  await tab.waitForSelector('.picture-overlay', { state: 'detached' });
  assert.equal(await tab.locator('.cart-line').count(), 0);
  await tab.close();
});
