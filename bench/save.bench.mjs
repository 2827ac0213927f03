// One save of the year image in Chromium (the e2e harness page, built from the real modules):
// the export, each stored copy's write, and the whole save, against a plain IndexedDB put of
// the same bytes.
import { join } from 'node:path';
import { launchBrowser, startPageServer } from './browser.mjs';
import { median, ms, ratio, root } from './pageModules.mjs';
import { yearImage } from './yearImage.mjs';

const image = await yearImage();
const harness = await startPageServer({ root: join(root, 'build/e2e-harness') });
const browser = await launchBrowser();
try {
  const tab = await browser.context.newPage();
  await tab.route('**/__bench/image', (route) => route.fulfill({ body: Buffer.from(image) }));
  await tab.goto(harness.url);
  // Each step's times in the page (the first run of each warms up and is dropped there).
  const times = await tab.evaluate(async (runs) => {
    await window.harness.ready;
    window.harness.openImage(new Uint8Array(await (await fetch('/__bench/image')).arrayBuffer()));
    const timesOf = async (work) => {
      const times = [];
      for (let i = 0; i <= runs; i++) {
        const start = performance.now();
        await work();
        times.push(performance.now() - start);
      }
      return times.slice(1);
    };
    const bytes = window.harness.exportImage();
    const plainPut = (value) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('bench-plain', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('store');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('store', 'readwrite');
          tx.objectStore('store').put(value, 'bytes');
          tx.oncomplete = () => resolve(open.result.close());
          tx.onerror = () => reject(tx.error);
        };
      });
    return {
      export: await timesOf(() => window.harness.exportImage()),
      indexedDb: await timesOf(() => window.harness.copies.indexedDb.write(bytes)),
      localStorage: await timesOf(() => window.harness.copies.localStorage.write(bytes)),
      save: await timesOf(() => window.harness.saveDatabase()),
      plainPut: await timesOf(() => plainPut(bytes)),
    };
  }, 7);
  const figures = Object.fromEntries(Object.entries(times).map(([step, values]) => [step, median(values)]));
  const size = `${(image.length / 1048576).toFixed(1)} MiB`;
  console.log(
    `save of ${size} (Chromium): export ${ms(figures.export)}, IndexedDB copy ${ms(figures.indexedDb)},` +
      ` localStorage copy ${ms(figures.localStorage)} (skipped from 2 MiB), whole save ${ms(figures.save)};` +
      ` plain IndexedDB put ${ms(figures.plainPut)} — save/put ${ratio(figures.save / figures.plainPut, 1.3)}`,
  );
} finally {
  await browser.close();
  harness.server.close();
}
