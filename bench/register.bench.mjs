// The register in Chromium on a catalogue of 2,000 products: a scanner's burst to its line on
// screen, and a sale from Ctrl+S to the saved image in IndexedDB. Then the burst inside the
// desktop host under Xvfb, as X key events at a scanner's pace, with the machine's load beside it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { storedImage } from '../e2e/browser.mjs';
import { emptySearchBox, scanInHost, startScanningHost } from '../e2e/hostScanner.mjs';
import { launchBrowser, startPageServer, storeImage } from './browser.mjs';
import { record } from './report.mjs';

const products = 2000;
const runs = 9;
const scanTargetMs = 100; // a scan should feel instant
const saleTargetMs = 500;
const hostRuns = 30;
const hostScanTargetMs = 50; // inside the host, from the burst's Enter to the frame with its line
const linesPerBill = 5;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// The page's own clock: the Enter that ends a burst, each new cart line, each finished save.
const probe = () => {
  window.__marks = { enter: [], line: [], saved: [], ctrlS: [] };
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.key === 'Enter') window.__marks.enter.push(performance.now());
      if (event.ctrlKey && event.key === 's') window.__marks.ctrlS.push(performance.now());
    },
    { capture: true },
  );
  const info = console.info.bind(console);
  console.info = (...args) => {
    if (args[0] === '[DB] Sync: IndexedDB updated') window.__marks.saved.push(performance.now());
    info(...args);
  };
  new MutationObserver(() => {
    const count = document.querySelectorAll('.cart-line').length;
    if (count > (window.__lines ?? 0)) window.__marks.line.push(performance.now());
    window.__lines = count;
  }).observe(document, { childList: true, subtree: true });
};

// A scanner's burst into the focused search box, sent without waiting for the page between keys
// (a driver's typing waits for each key to be handled, which a scanner never does).
const burst = (code) => {
  const box = document.querySelector('.search-input');
  box.focus();
  const key = (name) => {
    const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
    box.dispatchEvent(event);
    return event;
  };
  for (const name of code) {
    if (key(name).defaultPrevented) continue;
    box.value += name;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }
  key('Enter');
};

const server = await startPageServer();
const browser = await launchBrowser();
const work = mkdtempSync(join(tmpdir(), 'tillwick-register-bench-'));
try {
  // A new database as the page makes it, grown to 2,000 products with the sqlite3 tool.
  const first = await browser.context.newPage();
  await first.goto(server.url);
  await first.waitForSelector('.pin-login-screen', { timeout: 30_000 });
  let image = [];
  for (const start = Date.now(); image.length === 0 && Date.now() - start < 10_000;) image = await storedImage(first);
  await first.close();
  const file = join(work, 'image.sqlite');
  writeFileSync(file, Buffer.from(image));
  execFileSync('sqlite3', [
    file,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${products - 2})
     INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate)
     SELECT '77' || printf('%08d', i), 'Product ' || i, 'Snacks', 10, 30, 25, 1000, 12 FROM n`,
  ]);
  await storeImage(browser.context, server.url, readFileSync(file));

  const tab = await browser.context.newPage();
  await tab.addInitScript(probe);
  await tab.goto(server.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 30_000 });
  await tab.keyboard.type('3333');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.billing-layout');

  const scans = [];
  for (let run = 0; run <= runs; run++) {
    for (const code of ['7700000777', '7700001555']) {
      const before = await tab.evaluate(() => window.__marks.line.length);
      await tab.evaluate(burst, code);
      await tab.waitForFunction((n) => window.__marks.line.length > n, before);
      const { enter, line } = await tab.evaluate(() => window.__marks);
      if (run > 0) scans.push(line.at(-1) - enter.at(-1)); // the first round warms up
    }
    await tab.click('button:text-is("Discard Bill")');
    await tab.evaluate(() => (window.__lines = 0));
  }

  // Each sale's lines come from the search list, so the receipt's print of the sale before
  // (inside the page) cannot reach into a scan's timing.
  const sales = [];
  await tab.click('.payment-mode:has-text("Card")');
  for (let run = 0; run <= runs; run++) {
    await tab.click('.search-input');
    await tab.keyboard.type('Product 1234', { delay: 80 });
    await tab.click('.search-results .register-list-row:has-text("Product 1234")');
    await tab.waitForSelector('.cart-line');
    const saved = await tab.evaluate(() => window.__marks.saved.length);
    await tab.keyboard.press('Control+s');
    await tab.waitForFunction((n) => window.__marks.saved.length > n, saved, { timeout: 30_000 });
    const { ctrlS, saved: ends } = await tab.evaluate(() => window.__marks);
    if (run > 0) sales.push(ends.at(-1) - ctrlS.at(-1));
    await tab.waitForFunction(() => document.querySelectorAll('.cart-line').length === 0);
  }
  const scan = median(scans);
  const sale = median(sales);
  console.log(
    `register over ${products} products, median of ${scans.length} scans and ${sales.length} sales: ` +
      `scan-to-line ${scan.toFixed(1)} ms — scan/target ${(scan / scanTargetMs).toFixed(2)}× (target ≤ 1×, ${scanTargetMs} ms); ` +
      `Ctrl+S to saved image ${sale.toFixed(1)} ms — sale/target ${(sale / saleTargetMs).toFixed(2)}× (target ≤ 1×, ${saleTargetMs} ms)`,
  );
  record('register', { products, scans: scans.length, scanMs: scan, sales: sales.length, saleMs: sale });
} finally {
  await browser.close();
  server.server.close();
  rmSync(work, { recursive: true, force: true });
}

// Bills of five scanned lines; the first bill warms up. A scan that gives no line is scanned
// again, as a cashier does, and counted: the X server can stamp the keys of xdotool, the
// scanner's stand-in, further apart than a scanner's, on a quiet machine as on a busy one, and
// then the page rightly takes them as pieces. A code the server split ten times running is left
// out of the figure; a burst sent as one that gives no line ends the bench.
const host = await startScanningHost({ products });
let rescans = 0;
let leftOut = 0;
async function scanOnce(code) {
  for (let tries = 1; ; tries++) {
    const result = await scanInHost(host, code);
    if (result.outcome === 'line') return result.ms;
    if (result.sentAsOne) throw new Error(`no line of ${code}: ${JSON.stringify(result)}`);
    await emptySearchBox(host);
    if (tries === 10) {
      leftOut++;
      return undefined;
    }
    rescans++;
    console.log(`scanned again: ${JSON.stringify(result)}`);
  }
}
try {
  const times = [];
  const loadBefore = loadavg()[0];
  for (let i = 0; i < hostRuns + linesPerBill; i++) {
    const time = await scanOnce(host.codes[i]);
    if (i >= linesPerBill && time !== undefined) times.push(time);
    if (i % linesPerBill === linesPerBill - 1) {
      await host.session.click('//button[normalize-space(.) = "Discard Bill"]');
      await host.session.waitFor("return document.querySelectorAll('.cart-line').length === 0", 'an empty cart');
      await host.session.click('.search-input');
    }
  }
  const scan = median(times);
  const load = [loadBefore, loadavg()[0]];
  console.log(
    `register inside the host over ${products} products, median of ${times.length} scans: ` +
      `scan-to-line ${scan.toFixed(1)} ms — scan/target ${(scan / hostScanTargetMs).toFixed(2)}× ` +
      `(target ≤ 1×, ${hostScanTargetMs} ms); ${rescans} scanned again, ${leftOut} left out as split ten times; load average ${load.map((value) => value.toFixed(1)).join(' → ')}`,
  );
  record('register-host', { products, scans: times.length, scanMs: scan, rescans, leftOut, loadAverage: load });
} finally {
  await host.stop();
}
