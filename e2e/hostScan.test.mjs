// A wedge scanner at the desktop host's window under Xvfb: X key events at 5 ms a key with
// Return, each scan one line; and a scan soon after Ctrl+S lands in the next bill's cart.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';
import { until } from './desktopHost.mjs';
import { sendKeys, sendScan, startScanningHost } from './hostScanner.mjs';

// Fewer than the hundred of a loaded trial run, which SCANS sets.
const scans = Number(process.env.SCANS ?? 20);
let host;

before(async () => {
  host = await startScanningHost({ products: scans + 1 });
});

after(() => host?.stop());

const cartLines = () =>
  host.session.read("return [...document.querySelectorAll('.cart-line .cart-line-name')].map((n) => n.textContent)");
const refusals = async () =>
  (await host.marks()).toasts.filter((text) => /Product not found|Unrecognized barcode format/.test(text));

test('each scan sent as X key events adds its own line, with no refusal', async () => {
  for (const [i, code] of host.codes.slice(0, scans).entries()) {
    await sendScan(host.display, code);
    await host.session.waitFor(
      `return document.querySelectorAll('.cart-line').length === ${i + 1} || window.__scans.toasts.length > 0`,
      `the line of scan ${i + 1}`,
    );
    assert.deepEqual(await refusals(), [], `scan ${i + 1} of ${code}`);
  }
  const names = await cartLines();
  assert.deepEqual(
    names,
    Array.from({ length: scans }, (_, i) => `Scanned item ${i + 1}`),
  );
  assert.deepEqual(
    await host.session.read("return [...document.querySelectorAll('.cart-qty')].every((f) => f.value === '1')"),
    true,
  );
});

test('a scan sent 0.3 s after Ctrl+S adds its line to the cart after the saved bill', async () => {
  await host.session.click("//button[contains(concat(' ', @class, ' '), ' payment-mode ')][contains(., 'Card')]");
  await host.session.click('.search-input');
  await sendKeys(host.display, 'ctrl+s');
  await sleep(300);
  const code = host.codes[scans];
  await sendScan(host.display, code);
  await host.session.find('.last-bill-banner');
  await until(() => host.sql('SELECT COUNT(*) FROM bills')[0] === '1', 30_000, 'the saved bill');
  await host.session.waitFor(
    "return document.querySelectorAll('.cart-line').length === 1",
    'the scanned line in the emptied cart',
  );
  assert.deepEqual(await cartLines(), [`Scanned item ${scans + 1}`]);
  assert.deepEqual(host.sql('SELECT COUNT(*) FROM bill_items'), [String(scans)]);
  assert.deepEqual(await refusals(), []);
});
