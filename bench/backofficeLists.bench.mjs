// The back office's long lists in Chromium on a year's store (the year image with its
// customers topped up to 5,000): the time from opening a screen to its rows on screen.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { signIn } from '../e2e/browser.mjs';
import { launchBrowser, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { record } from './report.mjs';
import { yearImage } from './yearImage.mjs';

const RUNS = 7;
const TARGET_MS = 300;
const CUSTOMERS = 5_000;

function withCustomers(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'tillwick-lists-'));
  try {
    const file = join(dir, 'year.sqlite');
    writeFileSync(file, bytes);
    execFileSync('sqlite3', [
      file,
      `INSERT INTO customers (name, phone, segment, loyalty_tier, loyalty_points, total_spent, city)
       WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM customers) + 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${CUSTOMERS})
       SELECT 'Customer ' || i, printf('7%09d', i), 'Regular', 'Silver', i % 700, (i * 37) % 40000, 'Pune' FROM n;`,
    ]);
    return new Uint8Array(readFileSync(file));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const screens = [
  ['customers', '#/customers', '.customers-table .customer-name'],
  ['VIP console', '#/customers/vip', '.vip-table .customer-name'],
  ['inventory', '#/inventory', '.inventory-table .inventory-product-name'],
  ['dead stock', '#/dead-stock', '.dead-stock-name, .dead-stock-great'],
];

const image = withCustomers(await yearImage());
const page = await startPageServer();
const browser = await launchBrowser();
try {
  await storeImage(browser.context, page.url, image);
  const tab = await browser.context.newPage();
  await tab.goto(page.url);
  await signIn(tab, '1111');
  const results = [];
  for (const [name, hash, selector] of screens) {
    const times = [];
    for (let run = 0; run <= RUNS; run++) {
      await tab.evaluate(() => (location.hash = '#/expenses'));
      await tab.waitForSelector('.expenses-page');
      const elapsed = await tab.evaluate(
        ({ hash, selector }) =>
          new Promise((resolve) => {
            const start = performance.now();
            const done = () => requestAnimationFrame(() => resolve(performance.now() - start));
            const probe = new MutationObserver(() => {
              if (document.querySelector(selector)) {
                probe.disconnect();
                done();
              }
            });
            probe.observe(document.body, { childList: true, subtree: true });
            location.hash = hash;
          }),
        { hash, selector },
      );
      if (run > 0) times.push(elapsed); // the first opening warms the engine
    }
    results.push([name, median(times)]);
  }
  const worst = Math.max(...results.map(([, time]) => time));
  record('back-office lists', {
    title: `lists of a year's store in Chromium (${CUSTOMERS} customers), median ms of ${RUNS}`,
    rows: results.map(([step, time]) => ({ step, wasm: time })),
    notes: [`slowest/target ${(worst / TARGET_MS).toFixed(2)}× (${TARGET_MS} ms)`],
  });
  console.log(
    `back-office lists on a year's store (5,000 products, ${CUSTOMERS} customers), median of ${RUNS}: ` +
      results.map(([name, time]) => `${name} ${ms(time)}`).join(', ') +
      ` — slowest/target ${ratio(worst / TARGET_MS, 1)} (${TARGET_MS} ms)`,
  );
} finally {
  await browser.close();
  page.server.close();
}
