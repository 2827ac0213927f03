// Page ready (the first screen after the splash) in Chromium: with no stored image, with the
// year image in IndexedDB as the page's last save left it (its digest recorded: the normal
// start), and with the same image from elsewhere (checked in full).
import { blankPageOf, launchBrowser, pageReadyTimes, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { savedYearImage } from './yearImage.mjs';

const RUNS = 5;

const saved = await savedYearImage();
const page = await startPageServer();

// Each run in a fresh profile, so the empty start finds nothing and the others find the image.
// The three starts take turns, so a change in the shared machine's load reaches each alike.
// Medians of each step's time from navigation start.
async function readyTimes(starts) {
  const runs = starts.map(() => []);
  for (let run = 0; run <= RUNS; run++) {
    for (const [index, { bytes, digest }] of starts.entries()) {
      const browser = await launchBrowser();
      try {
        // Every start follows a visit to the origin, as storing the image needs one.
        if (bytes) await storeImage(browser.context, page.url, bytes, digest);
        else await (await blankPageOf(browser.context, page.url)).close();
        const times = await pageReadyTimes(browser.context, page.url);
        if (run > 0) runs[index].push(times); // the first round warms the machine's file caches
      } finally {
        await browser.close();
      }
    }
  }
  return runs.map((times) => {
    const of = (step) => median(times.map((each) => each[step]));
    return { scripts: of('scripts'), wasm: of('wasm'), ready: of('ready') };
  });
}

const steps = (times) =>
  `${ms(times.ready)} (scripts run at ${ms(times.scripts)}, core module in at ${ms(times.wasm)})`;

try {
  const size = `${(saved.bytes.length / 1048576).toFixed(1)} MiB`;
  const [empty, asSaved, other] = await readyTimes([
    {},
    { bytes: saved.bytes, digest: saved.digest },
    { bytes: saved.bytes },
  ]);
  console.log(
    `page ready (Chromium), median of ${RUNS}: no image ${steps(empty)}\n` +
      `  ${size} image as last saved (the normal start) ${steps(asSaved)} — with/without ${ratio(asSaved.ready / empty.ready, 1.5)}\n` +
      `  ${size} image from elsewhere (checked in full) ${steps(other)} — with/without ${(other.ready / empty.ready).toFixed(2)}×`,
  );
} finally {
  page.server.close();
}
