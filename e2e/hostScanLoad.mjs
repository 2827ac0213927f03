// A keyboard-wedge scanner at the register inside the desktop host under Xvfb: X key events at
// 5 ms a key and Return, one product after another, then a scan just after a sale's Ctrl+S.
// TILLWICK_HOST_SCANS sets how many products are scanned (100 unless told). Run by hand
// (node --test e2e/hostScanLoad.mjs), not by make test: inside the host a few scans in a hundred
// still reach the page cut.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { until } from './desktopHost.mjs';
import { sendKeys, sendScan, startScanningHost } from './hostScanner.mjs';

const scans = Number(process.env.TILLWICK_HOST_SCANS || 100);
const refusal = /Product not found|Unrecognized barcode format/;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let host;

before(async () => {
  // One product more than the scans: the one scanned after the save.
  host = await startScanningHost({ products: scans + 1 });
  // A card sale needs no cash typed, so Ctrl+S saves what was scanned.
  await host.session.click("//*[contains(concat(' ', @class, ' '), ' payment-mode ') and contains(., 'Card')]");
  await host.session.click('.search-input');
});

after(() => host?.stop());

const cart = () =>
  host.session.read(
    `return [...document.querySelectorAll('.cart-line')].map((line) =>
       line.querySelector('.cart-line-name').textContent + '|' + line.querySelector('.cart-qty').value)`,
  );
const item = (i) => `Scanned item ${i + 1}`;

// Scans `code` and waits for its line or a refusal; a code cut into pieces too short to read
// leaves neither. Resolves with what came, and what the box and the toasts showed when it failed.
async function scan(code) {
  const { line, toasts } = await host.marks();
  await sendScan(host.display, code);
  const outcome = await host.session
    .waitFor(
      `const marks = window.__scans;
       if (marks.line.length > ${line.length}) return 'line';
       if (marks.toasts.slice(${toasts.length}).some((text) => ${refusal}.test(text))) return 'refused';`,
      `the line of ${code}`,
      30_000,
    )
    .catch(() => 'nothing');
  if (outcome === 'line') return { code, outcome };
  const box = await host.session.read("return document.querySelector('.search-input').value");
  return { code, outcome, box, toasts: (await host.marks()).toasts.slice(toasts.length) };
}

test(`${scans} scans of different products each add their line, with no refusal`, async () => {
  const lost = [];
  for (const code of host.codes.slice(0, scans)) {
    const result = await scan(code);
    if (result.outcome === 'line') continue;
    lost.push(result);
    // As a cashier does before scanning again: the box emptied.
    await host.session.click('.search-input');
    await sendKeys(host.display, 'ctrl+a', 'BackSpace');
  }
  assert.deepEqual(lost, []);
  assert.deepEqual(
    await cart(),
    Array.from({ length: scans }, (_, i) => `${item(i)}|1`),
  );
  assert.deepEqual(
    (await host.marks()).toasts.filter((text) => refusal.test(text)),
    [],
  );
});

test('a scan sent 0.3 s after Ctrl+S adds its line to the next sale; the saved bill holds the lines scanned before', async () => {
  const sold = await cart();
  assert.ok(sold.length > 0, 'a cart to sell');
  const { toasts } = await host.marks();
  await sendKeys(host.display, 'ctrl+s');
  await sleep(300); // the cashier's pace, not a wait for the page
  assert.deepEqual(await scan(host.codes[scans]), { code: host.codes[scans], outcome: 'line' });
  await until(() => host.sql('SELECT COUNT(*) FROM bills')[0] === '1', 60_000, 'the saved bill on disk');
  // The sale's cart is cleared after its bill is saved, keeping what came later.
  await host.session.waitFor(
    "return document.querySelector('.last-bill-banner') && document.querySelectorAll('.cart-line').length < 2",
    'the cart of the next sale',
  );
  assert.deepEqual(await cart(), [`${item(scans)}|1`]);
  assert.deepEqual(host.sql('SELECT product_name, quantity FROM bill_items ORDER BY id'), sold);
  assert.deepEqual(
    (await host.marks()).toasts.slice(toasts.length).filter((text) => refusal.test(text)),
    [],
  );
});
