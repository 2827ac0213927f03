// The back office's long lists in Chromium on a year's store (the year image: 2,000 products,
// 5,000 customers, 50,000 bills): the time from opening a screen to its rows on screen.
import { signIn } from '../e2e/browser.mjs';
import { launchBrowser, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { record } from './report.mjs';
import { yearImage } from './yearImage.mjs';

const RUNS = 7;
const TARGET_MS = 300;

const screens = [
  ['customers', '#/customers', '.customers-table .customer-name'],
  ['VIP console', '#/customers/vip', '.vip-table .customer-name'],
  ['inventory', '#/inventory', '.inventory-table .inventory-product-name'],
  ['dead stock', '#/dead-stock', '.dead-stock-name, .dead-stock-great'],
];

const image = await yearImage();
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
    title: `lists of a year's store in Chromium, median ms of ${RUNS}`,
    rows: results.map(([step, time]) => ({ step, wasm: time })),
    notes: [`slowest/target ${(worst / TARGET_MS).toFixed(2)}× (${TARGET_MS} ms)`],
  });
  console.log(
    `back-office lists on a year's store (2,000 products, 5,000 customers), median of ${RUNS}: ` +
      results.map(([name, time]) => `${name} ${ms(time)}`).join(', ') +
      ` — slowest/target ${ratio(worst / TARGET_MS, 1)} (${TARGET_MS} ms)`,
  );
} finally {
  await browser.close();
  page.server.close();
}
