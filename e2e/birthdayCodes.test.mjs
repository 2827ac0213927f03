// Birthday codes in the scripts customers' names are written in: each code the core makes is
// found when the cashier types it at the register, in small letters, key by key.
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
import { typeInto } from './typing.mjs';

const served = servedPageAndBrowser();

const names = [
  ['IAST', 'Kṛṣṇa Iyer'],
  ['Greek with accents', 'Σοφία Άννα'],
  ['Vietnamese', 'Nguyễn Thị Ánh'],
  ['Latin Extended-B', 'ǅemal Ǝrik'],
  ['Armenian', 'Անի Մարտիրոսյան'],
  ['Georgian', 'ნინო ბერიძე'],
  ['Cyrillic', 'Ирина Ёлкина'],
  ['Devanagari', 'राम कुमार'],
  ['ß', 'Jürgen Straße'],
];

test('a birthday code of a name in any script is found when typed at the register', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  const birthday = await tab.evaluate(() => `1990-${new Date().toLocaleDateString('en-CA').slice(5)}`);
  const quote = (text) => `'${text.replaceAll("'", "''")}'`;
  await rewriteStoredImage(
    tab,
    "INSERT INTO products (barcode, name, category, mrp, selling_price, stock_quantity) VALUES ('GIFT500', 'Gift Box', 'Gifts', 500, 500, 40); " +
      names
        .map(
          ([, name], i) =>
            `INSERT INTO customers (name, phone, dob) VALUES (${quote(name)}, '98765000${10 + i}', '${birthday}');`,
        )
        .join(' '),
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  // The day's first tick of the scheduler issues the birthday coupons; the window coming back
  // into view ticks it.
  await tab.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  let codes = [];
  for (
    const start = Date.now();
    codes.length < names.length && Date.now() - start < 20_000;
    await tab.waitForTimeout(100)
  )
    codes = sqliteRows(
      await storedImage(tab),
      "SELECT c.phone || '|' || k.code FROM coupons k JOIN customers c ON c.id = k.customer_id ORDER BY c.phone",
    ).filter((row) => row);
  assert.equal(codes.length, names.length, codes.join('\n'));

  await scan(tab, 'GIFT500');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.cart-line');
  const applied = [];
  for (const [i, row] of codes.entries()) {
    const [phone, code] = row.split('|');
    await typeInto(tab.locator('.customer-search'), ['Control+A', phone]);
    await tab.locator('.customer-list .register-list-row', { hasText: names[i][1] }).click();
    await typeInto(tab.locator('.coupon-box'), ['Control+A', code.toLowerCase()]);
    await tab.locator('.coupon-entry button:has-text("Apply")').click();
    const shown = tab.locator('.coupon-applied .money-green');
    const refused = tab.locator('.toast', { hasText: /not found|not valid/ });
    await shown.or(refused).first().waitFor();
    applied.push([names[i][0], (await shown.count()) ? await shown.textContent() : 'refused']);
    if (await shown.count()) await tab.getByRole('button', { name: 'Remove coupon' }).click();
  }
  assert.deepEqual(
    applied,
    codes.map((row, i) => [names[i][0], row.split('|')[1]]),
  );
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
  await tab.close();
});
