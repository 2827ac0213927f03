// One save of the year image in Chromium (the e2e harness page, built from the real modules):
// the export, each stored copy's write, and the whole save, against a plain IndexedDB put of
// the same bytes.
import { join } from 'node:path';
import { launchBrowser, startPageServer } from './browser.mjs';
import { ms, ratio, root } from './pageModules.mjs';
import { yearImage } from './yearImage.mjs';

const image = await yearImage();
const harness = await startPageServer({ root: join(root, 'build/e2e-harness') });
const browser = await launchBrowser();
try {
  const tab = await browser.context.newPage();
  await tab.route('**/__bench/image', (route) => route.fulfill({ body: Buffer.from(image) }));
  await tab.goto(harness.url);
  const figures = await tab.evaluate(async (runs) => {
    await window.harness.ready;
    window.harness.openImage(new Uint8Array(await (await fetch('/__bench/image')).arrayBuffer()));
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const timed = async (work) => {
      await work();
      const times = [];
      for (let i = 0; i < runs; i++) {
        const start = performance.now();
        await work();
        times.push(performance.now() - start);
      }
      return median(times);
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
      export: await timed(() => window.harness.exportImage()),
      indexedDb: await timed(() => window.harness.copies.indexedDb.write(bytes)),
      localStorage: await timed(() => window.harness.copies.localStorage.write(bytes)),
      save: await timed(() => window.harness.saveDatabase()),
      plainPut: await timed(() => plainPut(bytes)),
      size: bytes.length,
    };
  }, 7);
  const size = `${(figures.size / 1048576).toFixed(1)} MiB`;
  console.log(
    `save of ${size} (Chromium): export ${ms(figures.export)}, IndexedDB copy ${ms(figures.indexedDb)},` +
      ` localStorage copy ${ms(figures.localStorage)} (skipped from 2 MiB), whole save ${ms(figures.save)};` +
      ` plain IndexedDB put ${ms(figures.plainPut)} — save/put ${ratio(figures.save / figures.plainPut, 1.3)}`,
  );
} finally {
  await browser.close();
  harness.server.close();
}
