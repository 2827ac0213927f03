// The built page in Chromium for the benchmarks: the year image placed in the page's own
// IndexedDB, and the moment the page is ready (its first screen after the splash).
import { startPageServer } from '../scripts/serve-page.mjs';
import { launchBrowser } from '../e2e/browser.mjs';

export { launchBrowser, startPageServer };

// Recorded by the page itself: the time from navigation start to the first screen.
const readyProbe = () => {
  const probe = new MutationObserver(() => {
    if (document.querySelector('.pin-login-screen, .placeholder-screen')) {
      window.__readyAt = performance.now();
      probe.disconnect();
    }
  });
  document.addEventListener('DOMContentLoaded', () => probe.observe(document.body, { childList: true, subtree: true }));
};

// Opens `url` in a new tab; the times in ms from navigation start to the page's scripts having
// run (DOMContentLoaded), the core's module having arrived, and the page being ready.
export async function pageReadyTimes(context, url) {
  const tab = await context.newPage();
  await tab.addInitScript(readyProbe);
  await tab.goto(url);
  await tab.waitForFunction(() => window.__readyAt !== undefined, null, { timeout: 60_000 });
  const times = await tab.evaluate(() => ({
    scripts: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
    wasm: performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'))?.responseEnd ?? NaN,
    ready: window.__readyAt,
  }));
  await tab.close();
  return times;
}

// A tab on an empty page of the page's origin: the browser has reached the origin, and no start
// of the page runs.
export async function blankPageOf(context, url) {
  const tab = await context.newPage();
  await tab.route('**/__bench/blank', (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html>' }));
  await tab.goto(new URL('__bench/blank', url).href);
  return tab;
}

// Puts `bytes` into the page origin's IndexedDB copy of the database, as a save would leave it;
// with `digest`, also the digest that save records, so the page takes the bytes as its own
// last save. From a blank page of the origin, so that no start of the page writes meanwhile.
export async function storeImage(context, url, bytes, digest) {
  const tab = await blankPageOf(context, url);
  await tab.route('**/__bench/image', (route) => route.fulfill({ body: Buffer.from(bytes) }));
  await tab.evaluate(async (digest) => {
    const image = new Uint8Array(await (await fetch('/__bench/image')).arrayBuffer());
    await putInIndexedDb('Tillwick_V2', 'sqlite_binary', image);
    if (digest) localStorage.setItem('tillwick_db_digest', digest);
    function putInIndexedDb(name, key, value) {
      return new Promise((resolve, reject) => {
        const open = indexedDB.open(name, 1);
        open.onupgradeneeded = () => open.result.createObjectStore('persistence');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('persistence', 'readwrite');
          tx.objectStore('persistence').put(value, key);
          tx.oncomplete = () => resolve(open.result.close());
          tx.onerror = () => reject(tx.error);
        };
      });
    }
  }, digest);
  await tab.close();
}
