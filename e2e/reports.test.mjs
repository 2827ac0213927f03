// The reports on the built page over a store of three days of bills made through the core on
// the harness page: the dashboard's day, the reports screen's tabs, a void from the bill
// history, the GSTR-1 download, the profit and loss screen, and the daily notification.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  putStoredImage,
  screenSettled,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows as sql,
  storedImage,
  watchConsole,
} from './browser.mjs';

const gstin = '29ABCDE1234F1Z5';
let image;

// Three days of trading; the bills of earlier days are moved back after they were saved.
async function makeStore(tab) {
  await tab.goto(served.harness.url);
  return tab.evaluate(async (gstin) => {
    const { harness } = window;
    await harness.ready;
    await harness.execute('DELETE FROM products');
    await harness.execute(
      "INSERT INTO products (id, name, selling_price, mrp, purchase_price, gst_rate, stock_quantity, uom) VALUES (1, 'Basmati Rice', 200, 200, 150, 5, 50, 'KG'), (2, 'Tea \"Gold\", 250g', 100, 100, 60, 18, 40, 'PKT')",
    );
    await harness.execute("INSERT INTO salesmen (id, name, default_commission_pct) VALUES (1, 'Ravi', 2)");
    const line = (id, quantity) => ({
      product_id: id,
      product_name: id === 1 ? 'Basmati Rice' : 'Tea "Gold", 250g',
      quantity,
      mrp: id === 1 ? 200 : 100,
      selling_price: id === 1 ? 200 : 100,
      purchase_price: id === 1 ? 150 : 60,
      gst_rate: id === 1 ? 5 : 18,
    });
    const sell = async (lines, daysBack, salesman = false) => {
      const bill = await harness.createBill({
        lines,
        salesmanId: salesman ? 1 : null,
        salesmanName: salesman ? 'Ravi' : '',
        commissionPct: salesman ? 2 : 0,
        paymentMode: 'UPI',
      });
      if (daysBack > 0)
        await harness.execute(`UPDATE bills SET created_at = datetime(created_at, '-${daysBack} days') WHERE id = ?`, [
          bill.id,
        ]);
      return bill;
    };
    await sell([line(1, 2)], 0, true);
    await sell([line(2, 1)], 0);
    await sell([line(2, 3)], 0, true);
    await sell([line(1, 1)], 1);
    await sell([line(2, 2)], 2);
    await harness.execute(
      "INSERT INTO expenses (title, amount, category, date, expense_date) VALUES ('Rent', 100, 'RENT', date('now', 'localtime'), date('now', 'localtime')), ('Tea', 50, 'PETTY_CASH', date('now', 'localtime', '-2 days'), date('now', 'localtime', '-2 days'))",
    );
    await harness.execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('gstin', ?)", [gstin]);
    await harness.saveDatabase();
    const now = new Date();
    return harness.buildGstr1JsonText(now.getMonth() + 1, now.getFullYear(), gstin);
  }, gstin);
}

// The page's origin gets the harness's image as its stored copy, then starts from it.
async function openWithStore(tab, bytes) {
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await putStoredImage(tab, bytes);
  await tab.reload();
}

const money = (amount) => `₹${Math.floor(amount).toLocaleString('en-IN')}`;
const figure = (tab, name) => tab.locator(`[data-figure="${name}"] .stat-value`).textContent();

let gstr1Json;
const served = servedPageAndBrowser({ harness: true }, async () => {
  const tab = await served.browser.context.newPage();
  gstr1Json = await makeStore(tab);
  image = await storedImage(tab);
  await tab.close();
});

test('the dashboard, the reports tabs, a void from the bill history, the GSTR-1 file and the profit and loss', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await openWithStore(tab, image);
  await signIn(tab, '2222'); // the administrator

  // Today's figures are the sum of today's bills.
  const [todaySales, todayBills] = sql(
    image,
    "SELECT SUM(net_amount) || '|' || COUNT(*) FROM bills WHERE date(created_at, 'localtime') = date('now', 'localtime')",
  )[0].split('|');
  await tab.waitForSelector('[data-figure="revenue"]');
  await tab.waitForFunction(
    (text) => document.querySelector('[data-figure="revenue"] .stat-value')?.textContent === text,
    money(todaySales),
  );
  assert.equal(
    await tab.locator('[data-figure="revenue"] .figure-note').textContent(),
    `${todayBills} invoices generated`,
  );
  assert.equal(await tab.locator('canvas').count(), 1);
  await screenSettled(tab);
  await tab.screenshot({ path: join(screenshots, 'dashboard-light.png'), fullPage: true });

  // The GST screen's JSON is the core's document of the month.
  await tab.goto(`${served.page.url}#/gst`);
  await tab.getByRole('button', { name: 'JSON' }).waitFor();
  const [download] = await Promise.all([
    tab.waitForEvent('download'),
    tab.getByRole('button', { name: 'JSON' }).click(),
  ]);
  const now = new Date();
  assert.equal(
    download.suggestedFilename(),
    `GSTR1_${String(now.getMonth() + 1).padStart(2, '0')}_${now.getFullYear()}.json`,
  );
  assert.deepEqual(JSON.parse(readFileSync(await download.path(), 'utf8')), JSON.parse(gstr1Json));

  // The profit and loss of the month so far: revenue − cost of goods − expenses.
  await tab.goto(`${served.page.url}#/pnl`);
  const [net] = sql(
    image,
    `WITH range AS (SELECT strftime('%Y-%m-01', 'now', 'localtime') AS first, date('now', 'localtime') AS last)
     SELECT (SELECT SUM(net_amount) FROM bills, range WHERE status IS NOT 'VOID' AND date(created_at, 'localtime') BETWEEN first AND last)
          - (SELECT SUM(i.quantity * p.purchase_price) FROM bill_items i JOIN bills b ON b.id = i.bill_id JOIN products p ON p.id = i.product_id, range
             WHERE b.status IS NOT 'VOID' AND date(b.created_at, 'localtime') BETWEEN first AND last)
          - (SELECT COALESCE(SUM(amount), 0) FROM expenses, range WHERE expense_date BETWEEN first AND last)`,
  );
  await tab.waitForSelector('.pnl-amount');
  assert.equal((await tab.locator('.pnl-caption').textContent()).trim(), Number(net) >= 0 ? 'NET PROFIT' : 'NET LOSS');
  assert.equal((await tab.locator('.pnl-amount').textContent()).trim(), money(Math.abs(Number(net))));

  // The reports screen: each tab with its figures for a chosen period.
  await tab.goto(`${served.page.url}#/reports`);
  const yesterday = sql(image, "SELECT date('now', 'localtime', '-1 day')")[0];
  const twoDaysAgo = sql(image, "SELECT date('now', 'localtime', '-2 days')")[0];
  await tab.fill('input[aria-label="Start"]', twoDaysAgo);
  await tab.fill('input[aria-label="End"]', yesterday);
  await tab.waitForFunction(
    (text) => document.querySelector('[data-figure="day-revenue"] .stat-value')?.textContent === text,
    money(210),
  );
  await tab.getByRole('button', { name: 'Profit & Loss' }).click();
  // 210 + 236 of sales, 150 + 120 of goods, 50 of expenses.
  assert.equal(await figure(tab, 'period-revenue'), money(446));
  assert.equal(await figure(tab, 'period-net'), money(446 - 270 - 50));
  await tab.getByRole('button', { name: 'Sales Heatmap' }).click();
  assert.equal(await tab.locator('.heatmap-cell').count(), 2);
  assert.match(await tab.locator('.heatmap-cell').first().getAttribute('title'), /: ₹236 \(1 bills\)$/);
  await tab.getByRole('button', { name: 'Product Profitability' }).click();
  const tea = await tab.locator('tr', { hasText: 'Tea "Gold", 250g' }).locator('td').allTextContents();
  assert.deepEqual(tea.slice(2, 8), ['2 units', '₹60', '₹100', '₹200', '₹80', '40.0%']);
  await tab.getByRole('button', { name: 'CRM & Loyalty' }).click();
  await tab.getByText('No redemptions in this period').waitFor();
  assert.equal(await tab.locator('[data-figure="redeemers"] .stat-value').textContent(), '0');
  // The compiler's GSTIN in capitals, whatever was typed, in its JSON of the month.
  await tab.getByRole('button', { name: 'GST & Tax Center' }).click();
  await tab.locator('.input-group', { hasText: 'Store GSTIN' }).locator('input').fill(gstin.toLowerCase());
  await tab.getByRole('button', { name: 'Compile Returns' }).click();
  await tab.getByText('GST Returns compiled successfully ✅').waitFor();
  const [compiled] = await Promise.all([
    tab.waitForEvent('download'),
    tab.getByRole('button', { name: 'Download GSTR-1 (JSON)' }).click(),
  ]);
  assert.equal(compiled.suggestedFilename(), `GSTR1_Report_${now.getMonth() + 1}_${now.getFullYear()}.json`);
  assert.deepEqual(JSON.parse(readFileSync(await compiled.path(), 'utf8')), JSON.parse(gstr1Json));
  await tab.getByRole('button', { name: 'Security Audit' }).click();
  await tab.getByRole('button', { name: 'Run Forensic Audit' }).click();
  await tab.getByText(/Flagged Anomalous Transactions Audit Log/).waitFor();
  await tab.getByRole('button', { name: 'Daily Performance' }).click();
  await tab.waitForSelector('[data-figure="day-revenue"]');
  await screenSettled(tab);
  await tab.screenshot({ path: join(screenshots, 'reports-light.png'), fullPage: true });

  // A void from the bill history by the administrator: one yes/no question.
  await tab.getByRole('button', { name: 'Bill History' }).click();
  const voided = sql(image, "SELECT id || '|' || bill_number FROM bills WHERE net_amount = 354")[0].split('|');
  await tab.locator('.history-row', { hasText: voided[1] }).click();
  tab.once('dialog', (dialog) => {
    assert.equal(dialog.message(), `Void bill ${voided[1]}? This will restore inventory stock and cannot be undone.`);
    void dialog.accept();
  });
  await tab.getByRole('button', { name: '⚠️ Void & Restore Stock' }).click();
  await tab.getByText(`✅ Bill ${voided[1]} voided, stock restored.`).waitFor();
  await tab.waitForFunction(
    (number) => ![...document.querySelectorAll('.history-number')].some((cell) => cell.textContent === number),
    voided[1],
  );
  // The stored image, once its save has caught up with the void.
  let after;
  for (const start = Date.now(); Date.now() - start < 30_000; await tab.waitForTimeout(100)) {
    after = await storedImage(tab);
    if (sql(after, `SELECT status FROM bills WHERE id = ${voided[0]}`)[0] === 'VOID') break;
  }
  assert.deepEqual(sql(after, `SELECT status FROM bills WHERE id = ${voided[0]}`), ['VOID']);
  assert.deepEqual(sql(after, 'SELECT stock_quantity FROM products WHERE id = 2'), ['37']); // 40 − 1 − 2, the 3 back

  // The dashboard's day figures keep the void bill; the sales team leaves it out.
  await tab.goto(`${served.page.url}#/dashboard`);
  await tab.waitForFunction(
    (text) => document.querySelector('[data-figure="revenue"] .stat-value')?.textContent === text,
    money(todaySales),
  );
  const team = await tab
    .locator('section.card', { hasText: 'Top Performing Sales Team' })
    .locator('tbody tr td')
    .allTextContents();
  assert.deepEqual(team.slice(0, 2), ['Ravi', money(420)]);
  assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));

  // The dark theme of the same screens.
  await tab.evaluate(() =>
    localStorage.setItem('tillwick-theme', JSON.stringify({ state: { theme: 'dark' }, version: 0 })),
  );
  await tab.reload();
  await tab.waitForFunction(
    (text) => document.querySelector('[data-figure="revenue"] .stat-value')?.textContent === text,
    money(todaySales),
    { timeout: 20_000 },
  );
  await screenSettled(tab);
  await tab.screenshot({ path: join(screenshots, 'dashboard-dark.png'), fullPage: true });
  await tab.goto(`${served.page.url}#/reports`);
  await tab.waitForSelector('[data-figure="day-revenue"]');
  await screenSettled(tab);
  await tab.screenshot({ path: join(screenshots, 'reports-dark.png'), fullPage: true });
  await tab.close();
});

test('the daily report appears as a notification at the set minute, with its icon served', async () => {
  const tab = await served.browser.context.newPage();
  await served.browser.context.grantPermissions(['notifications'], { origin: served.page.url });
  await tab.addInitScript(() => {
    window.shown = [];
    const Real = window.Notification;
    window.Notification = class extends Real {
      constructor(title, options) {
        super(title, options);
        window.shown.push({ title, body: options?.body, icon: options?.icon });
      }
    };
  });
  const start = new Date();
  start.setHours(19, 59, 40, 0);
  await tab.clock.install({ time: start });
  await openWithStore(tab, image);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await tab.clock.runFor(31_000); // 20:00:11, the first tick
  await tab.waitForFunction(() => window.shown.length > 0, null, { timeout: 5_000 });
  await tab.clock.runFor(30_000);
  const shown = await tab.evaluate(() => window.shown);
  assert.equal(shown.length, 1);
  assert.equal(shown[0].title, 'Tillwick — Daily Report Ready');
  assert.equal(shown[0].icon, '/favicon.ico');
  assert.match(shown[0].body, /^📊 Daily Report — .*\n💰 Total Sales: ₹/);

  const icon = await tab.request.get(new URL('/favicon.ico', served.page.url).href);
  assert.equal(icon.headers()['content-type'], 'image/x-icon');
  assert.deepEqual([...(await icon.body()).subarray(0, 4)], [0, 0, 1, 0]);
  await tab.close();
});
