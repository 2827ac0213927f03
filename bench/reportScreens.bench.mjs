// Each reports screen over the year image in Chromium: the time from choosing its route to its
// figures being on screen (the screen's main element no longer busy), against 300 ms. Before
// that, in wasm, the reports screen's reads of the whole year: the first load after the image
// is opened, against 400 ms, and the timed reload of the unchanged store, against 5 ms.
import { launchBrowser, startPageServer, storeImage } from './browser.mjs';
import { loadPageCore, median, ms, pageModules, ratio } from './pageModules.mjs';
import { yearImage } from './yearImage.mjs';

const RUNS = 5;
const TARGET_MS = 300;
// A day near the end of the image's year, so every period holds trading.
const DAY = new Date(2026, 2, 20, 12, 0, 0);
const screens = ['#/dashboard', '#/reports', '#/pnl', '#/gst'];

const image = await yearImage();

// The page's own reads (app/reports/reportReads.ts) on the page's core, the year being the
// image's (the bench's clock stands at its last day).
async function yearReads() {
  const modules = await pageModules();
  try {
    const core = await loadPageCore(modules);
    const { loadReports } = await modules.load('/app/reports/reportReads.ts');
    const year = ['2025-04-01', '2026-03-31', '2026-03-31'];
    const first = [];
    const unchanged = [];
    for (let run = 0; run <= RUNS; run++) {
      core.openImage(image);
      let started = performance.now();
      const figures = await loadReports(...year);
      const firstMs = performance.now() - started;
      if (!figures.pnl || figures.daily.length < 300) throw new Error("the year's figures are missing");
      started = performance.now();
      if ((await loadReports(...year)) !== figures) throw new Error('the unchanged store was read again');
      const unchangedMs = performance.now() - started;
      if (run === 0) continue; // the first run warms the engine
      first.push(firstMs);
      unchanged.push(unchangedMs);
    }
    const [firstMs, unchangedMs] = [median(first), median(unchanged)];
    console.log(
      `reports screen's reads of a year (50,000 bills, wasm): first load ${ms(firstMs)} ` +
        `(${ratio(firstMs / 400, 1)}), reload of the unchanged store ${ms(unchangedMs)} (${ratio(unchangedMs / 5, 1)})`,
    );
  } finally {
    await modules.close();
  }
}
await yearReads();

const page = await startPageServer();
const browser = await launchBrowser();

// From the route's change to its busy mark cleared, in ms, measured inside the page.
async function openTime(tab, route) {
  await tab.evaluate(() => (location.hash = '#/expenses'));
  await tab.waitForSelector('.expenses-page');
  return tab.evaluate(
    (route) =>
      new Promise((resolve) => {
        const started = performance.now();
        const done = () => document.querySelector('main[aria-busy="false"]');
        const watch = new MutationObserver(() => {
          if (!done()) return;
          watch.disconnect();
          requestAnimationFrame(() => resolve(performance.now() - started));
        });
        watch.observe(document.body, { childList: true, subtree: true, attributes: true });
        location.hash = route;
      }),
    route,
  );
}

try {
  await storeImage(browser.context, page.url, image);
  const tab = await browser.context.newPage();
  await tab.clock.setFixedTime(DAY);
  await tab.goto(page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 60_000 });
  await tab.keyboard.type('2222');
  await tab.keyboard.press('Enter');
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  const results = [];
  for (const route of screens) {
    const times = [];
    for (let run = 0; run <= RUNS; run++) {
      const time = await openTime(tab, route);
      if (run > 0) times.push(time); // the first opening warms the engine's caches
    }
    results.push(`${route.slice(2)} ${ms(median(times))}`);
    results.push(`(${ratio(median(times) / TARGET_MS, 1)})`);
  }
  console.log(`report screens open over the year image (Chromium): ${results.join(' ')}`);
} finally {
  await browser.close();
  page.server.close();
}
