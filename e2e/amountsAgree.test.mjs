// One sale's amounts on every surface they reach: the register's lines, its coupon and payable,
// the banner, the printed receipt, the shelf label and the invoice PDF all show the paise the
// stored bill holds, while a whole amount keeps its whole-rupee form.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  rewriteStoredImage,
  scan,
  screenshots,
  servedPageAndBrowser,
  signIn,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';
import { storedValue } from './typing.mjs';

const human = { delay: 90 };

const served = servedPageAndBrowser();

// Every frame the page adds keeps the page it was given to print.
function keepPrintedFrames() {
  if (window !== window.top) return;
  window.printedFrames = [];
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes) {
        if (!(node instanceof HTMLIFrameElement)) continue;
        const frameWindow = node.contentWindow;
        frameWindow.print = () => window.printedFrames.push(frameWindow.document.body.innerText);
      }
  }).observe(document, { childList: true, subtree: true });
}

test('a 12.50 product sold with a coupon shows its paise on the register, receipt, label and invoice; 13.00 stays ₹13', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(keepPrintedFrames);
  await tab.goto(served.page.url);
  await signIn(tab, '3333', '.billing-layout');
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate) VALUES ' +
      "('PEN1250', 'Gel Pen Box', 'Stationery', 8, 15, 12.5, 40, 12), " +
      "('RUL1300', 'Steel Ruler', 'Stationery', 9, 13, 13, 40, 5); " +
      "INSERT INTO coupons (code, type, value, usage_limit) VALUES ('TENPC', 'PERCENTAGE', 10, 5);",
  );
  await tab.reload();
  await tab.waitForSelector('.billing-layout', { timeout: 20_000 });
  await tab.waitForFunction(() => document.activeElement?.classList.contains('search-input'));

  for (let units = 1; units <= 3; units++) {
    await scan(tab, 'PEN1250');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction((n) => document.querySelector('.cart-line .cart-qty')?.value === String(n), units);
  }
  // A person's typing: slower than a scanner's keys.
  await tab.click('.search-input');
  await tab.keyboard.type('Ruler', human);
  const ruler = tab.locator('.search-results .register-list-row', { hasText: 'Steel Ruler' });
  assert.equal(await ruler.locator('.search-result-price').textContent(), '₹13MRP ₹13');
  await ruler.click();
  await tab.waitForFunction(() => document.querySelectorAll('.cart-line').length === 2);
  await tab.click('.coupon-box');
  await tab.keyboard.type('TENPC', human);
  await tab.click('.coupon-entry button:has-text("Apply")');
  await tab.waitForSelector('.coupon-applied');

  // 3 × 12.50 and 13.00: 50.50, less 10 % (5.05), plus GST 4.50 + 0.65.
  const register = {
    lines: await tab.locator('.cart-line-total').allTextContents(),
    coupon: await tab.locator('.coupon-applied span').nth(1).textContent(),
    payable: await tab.textContent('.payable-value'),
  };
  assert.deepEqual(register, { lines: ['₹37.50', '₹13'], coupon: '-₹5.05', payable: '₹50.60' });
  await themeScreenshots(tab, join(screenshots, 'register-paise-coupon'));

  await tab.click('.payment-mode:has-text("UPI")');
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
  assert.equal(
    await storedValue(
      tab,
      "SELECT net_amount || '|' || coupon_discount || '|' || gst_amount FROM bills ORDER BY id DESC LIMIT 1",
      '50.6|5.05|5.15',
    ),
    '50.6|5.05|5.15',
  );
  assert.match(await tab.textContent('.last-bill-text'), /processed for ₹50\.60$/);
  await themeScreenshots(tab, join(screenshots, 'register-paise-banner'));

  // The receipt printed with the sale.
  await tab.waitForFunction(() => window.printedFrames.length === 1, null, { timeout: 10_000 });
  const receipt = (await tab.evaluate(() => window.printedFrames[0])).replace(/\s+/g, ' ');
  for (const text of ['Gel Pen Box', '₹37.50', 'Steel Ruler', '₹13 ', 'Net Total: ₹50.60'])
    assert.ok(receipt.includes(text), `${text} in: ${receipt}`);

  // The first line's shelf label: its price and its struck MRP.
  await tab.click('.last-bill-banner button:has-text("Print Label")');
  await tab.waitForFunction(() => window.printedFrames.length === 2, null, { timeout: 10_000 });
  const label = (await tab.evaluate(() => window.printedFrames[1])).replace(/\s+/g, ' ');
  assert.match(label, /₹12\.50 ?₹15/);

  const [download] = await Promise.all([
    tab.waitForEvent('download'),
    tab.click('.last-bill-banner button:has-text("Download PDF")'),
  ]);
  const folder = mkdtempSync(join(tmpdir(), 'tillwick-invoice-'));
  try {
    const file = join(folder, 'invoice.pdf');
    await download.saveAs(file);
    const invoice = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    const rows = (start) =>
      invoice
        .split('\n')
        .find((line) => line.trim().startsWith(start))
        ?.trim()
        .split(/\s{2,}/);
    assert.deepEqual(rows('1 '), ['1', 'Gel Pen Box', '3', '12.50', '0', '12%', '4.50', '37.50']);
    assert.deepEqual(rows('2 '), ['2', 'Steel Ruler', '1', '13', '0', '5%', '0.65', '13']);
    assert.deepEqual(rows('Coupon'), ['Coupon (TENPC)', '-Rs.5.05']);
    assert.deepEqual(rows('GST'), ['GST', '+Rs.5.15']);
    assert.deepEqual(rows('Net Payable'), ['Net Payable', 'Rs.50.60']);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
});
