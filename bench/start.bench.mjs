// Page ready (the first screen after the splash) in Chromium, with no stored image and with
// the year image in IndexedDB.
import { launchBrowser, pageReadyMs, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { yearImage } from './yearImage.mjs';

const RUNS = 5;
const image = await yearImage();
const page = await startPageServer();

// Each run in a fresh profile, so the empty start finds nothing and the other finds the image.
async function readyTimes(bytes) {
  const times = [];
  for (let run = 0; run <= RUNS; run++) {
    const browser = await launchBrowser();
    try {
      if (bytes) await storeImage(browser.context, page.url, bytes);
      const time = await pageReadyMs(browser.context, page.url);
      if (run > 0) times.push(time); // the first run warms the machine's file caches
    } finally {
      await browser.close();
    }
  }
  return median(times);
}

try {
  const empty = await readyTimes(undefined);
  const withImage = await readyTimes(image);
  console.log(
    `page ready (Chromium): no image ${ms(empty)}, ${(image.length / 1048576).toFixed(1)} MiB image ${ms(withImage)}` +
      ` — with/without ${ratio(withImage / empty, 1.5)}`,
  );
} finally {
  page.server.close();
}
