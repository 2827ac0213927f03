// Page ready (the first screen after the splash) in Chromium, with no stored image and with
// the year image in IndexedDB.
import { launchBrowser, pageReadyTimes, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { yearImage } from './yearImage.mjs';

const RUNS = 5;
const image = await yearImage();
const page = await startPageServer();

// Each run in a fresh profile, so the empty start finds nothing and the other finds the image.
// Medians of each step's time from navigation start.
async function readyTimes(bytes) {
  const runs = [];
  for (let run = 0; run <= RUNS; run++) {
    const browser = await launchBrowser();
    try {
      if (bytes) await storeImage(browser.context, page.url, bytes);
      const times = await pageReadyTimes(browser.context, page.url);
      if (run > 0) runs.push(times); // the first run warms the machine's file caches
    } finally {
      await browser.close();
    }
  }
  const of = (step) => median(runs.map((times) => times[step]));
  return { scripts: of('scripts'), wasm: of('wasm'), ready: of('ready') };
}

const steps = (times) =>
  `${ms(times.ready)} (scripts run at ${ms(times.scripts)}, core module in at ${ms(times.wasm)})`;

try {
  const empty = await readyTimes(undefined);
  const withImage = await readyTimes(image);
  console.log(
    `page ready (Chromium): no image ${steps(empty)}; ${(image.length / 1048576).toFixed(1)} MiB image ${steps(withImage)}` +
      ` — with/without ${ratio(withImage.ready / empty.ready, 1.5)}`,
  );
} finally {
  page.server.close();
}
