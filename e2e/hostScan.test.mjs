// A keyboard-wedge scanner at the register inside the desktop host under Xvfb: X key events at
// 5 ms a key and Return, one product after another, then a scan just after a sale's Ctrl+S.
// TILLWICK_HOST_SCANS sets how many products are scanned (100 unless told).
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

test(`${scans} scans of different products each add their line, with no refusal`, async () => {
  const lost = [];
  for (let i = 0; i < scans; i++) {
    const { line, toasts } = await host.marks();
    await sendScan(host.display, host.codes[i]);
    // The scan's line, or a refusal; a code cut into pieces too short to read leaves neither.
    const outcome = await host.session
      .waitFor(
        `const marks = window.__scans;
         if (marks.line.length > ${line.length}) return 'line';
         if (marks.toasts.slice(${toasts.length}).some((text) => ${refusal}.test(text))) return 'refused';`,
        `the line of ${host.codes[i]}`,
        15_000,
      )
      .catch(() => 'nothing');
    if (outcome !== 'line') {
      const box = await host.session.read("return document.querySelector('.search-input').value");
      lost.push({ code: host.codes[i], outcome, box, toasts: (await host.marks()).toasts.slice(toasts.length) });
      // As a cashier does before scanning again: the box emptied, the refusal left to go.
      await host.session.click('.search-input');
      await sendKeys(host.display, 'ctrl+a', 'BackSpace');
    }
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

test('a scan sent 0.3 s after Ctrl+S adds its line to the next sale; the saved bill holds every scanned line', async () => {
  const { line } = await host.marks();
  await sendKeys(host.display, 'ctrl+s');
  await sleep(300); // the cashier's pace, not a wait for the page
  await sendScan(host.display, host.codes[scans]);
  await host.session.waitFor(`return window.__scans.line.length > ${line.length}`, 'the line of the next sale', 30_000);
  await until(() => host.sql('SELECT COUNT(*) FROM bills')[0] === '1', 60_000, 'the saved bill on disk');
  assert.deepEqual(await cart(), [`${item(scans)}|1`]);
  assert.deepEqual(
    host.sql('SELECT product_name, quantity FROM bill_items ORDER BY id'),
    Array.from({ length: scans }, (_, i) => `${item(i)}|1`),
  );
  assert.deepEqual(
    (await host.marks()).toasts.filter((text) => refusal.test(text)),
    [],
  );
});
