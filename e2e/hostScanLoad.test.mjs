// A keyboard-wedge scanner at the register inside the desktop host under Xvfb: X key events at
// 5 ms a key and Return, one product after another, then a scan just after a sale's Ctrl+S.
// TILLWICK_HOST_SCANS sets how many products are scanned (30 unless told).
//
// xdotool stands in for the scanner, but unlike a scanner it is a process like any other: the X
// server can stamp two of its keys more than the scanner's 50 ms apart (the page's time stamps
// are the server's), and by the scanner's rules those are two inputs, not one code. Such a scan
// is sent again, as a cashier re-scans, and what it was refused is excused; a scan whose keys
// were all stamped within 50 ms of each other must come whole.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { until } from './desktopHost.mjs';
import { emptySearchBox, refusal, scanInHost, sendKeys, startScanningHost } from './hostScanner.mjs';

const scans = Number(process.env.TILLWICK_HOST_SCANS || 30);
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

// The barcode a refusal names.
const refused = (toast) => toast.replace(/^.*barcode(?: format)?: "?|"$/g, '');

// The scans sent again, over the whole file.
const resent = [];

// Scans `code` until its keys come as one burst (ten tries); resolves with the failed scan of
// such a burst.
async function scanWhole(code) {
  for (let tries = 1; ; tries++) {
    const result = await scanInHost(host, code);
    if (result.outcome === 'line') return undefined;
    await emptySearchBox(host);
    if (result.sentAsOne) return result;
    assert.ok(tries < 10, `the X server stamped the keys of ${code} apart ten times`);
    resent.push(code);
  }
}

// Refusals other than of pieces of the scans the X server stamped apart.
const refusals = (toasts) =>
  toasts.filter((text) => refusal.test(text) && !resent.some((code) => code.includes(refused(text))));

test(`${scans} scans of different products each add their line, with no refusal`, async () => {
  const lost = [];
  for (const code of host.codes.slice(0, scans)) {
    const failed = await scanWhole(code);
    if (failed) lost.push(failed);
  }
  assert.deepEqual(lost, []);
  if (resent.length) console.log(`sent again, as the X server stamped their keys apart: ${resent.join(' ')}`);
  assert.deepEqual(
    await cart(),
    Array.from({ length: scans }, (_, i) => `${item(i)}|1`),
  );
  assert.deepEqual(refusals((await host.marks()).toasts), []);
});

test('a scan sent 0.3 s after Ctrl+S adds its line to the next sale; the saved bill holds the lines scanned before', async () => {
  const sold = await cart();
  assert.ok(sold.length > 0, 'a cart to sell');
  const { toasts } = await host.marks();
  await sendKeys(host.display, 'ctrl+s');
  await sleep(300); // the cashier's pace, not a wait for the page
  assert.equal(await scanWhole(host.codes[scans]), undefined);
  await until(() => host.sql('SELECT COUNT(*) FROM bills')[0] === '1', 60_000, 'the saved bill on disk');
  // The sale's cart is cleared after its bill is saved, keeping what came later.
  await host.session.waitFor(
    "return document.querySelector('.last-bill-banner') && document.querySelectorAll('.cart-line').length < 2",
    'the cart of the next sale',
  );
  assert.deepEqual(await cart(), [`${item(scans)}|1`]);
  assert.deepEqual(host.sql('SELECT product_name, quantity FROM bill_items ORDER BY id'), sold);
  assert.deepEqual(refusals((await host.marks()).toasts.slice(toasts.length)), []);
});
