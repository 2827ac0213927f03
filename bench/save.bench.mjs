// B: the save pipeline. The image export at 1, 16 and 64 MiB (natively, in the page's wasm
// core, and sql.js's export()); then one save of the year image in Chromium (the e2e harness
// page, built from the real modules): the export, each stored copy's write and the whole save
// against a plain IndexedDB put of the same bytes, and the saves that 100 writes made during
// one save cost.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, startPageServer } from './browser.mjs';
import { median, ms, ratio, root } from './pageModules.mjs';
import { record, reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { yearImage } from './yearImage.mjs';

const MiB = 1048576;

// A fresh shop padded to `size` bytes by a table of blobs, so only the size differs.
function paddedImage(core, size) {
  core.call('db.createFresh');
  const base = core.exportImage().length;
  const rows = Math.max(0, Math.floor((size - base) / 4096));
  core.call('db.execute', {
    sql: `CREATE TABLE bench_padding AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rows}) SELECT zeroblob(4000) AS b FROM n`,
  });
  return core.exportImage();
}

const exportFigures = () =>
  withRunners(async ({ core, runAll }) => {
    const rows = [];
    for (const mib of [1, 16, 64]) {
      const bytes = paddedImage(core, mib * MiB);
      const path = `${root}build/bench/padded-${mib}.sqlite`;
      writeFileSync(path, bytes);
      const figures = await runAll(path, bytes, [{ name: 'export', runs: 9 }]);
      const [native, wasm, sqlJs] = [figures.native, figures.wasm, figures.sqlJs].map((times) => times.export);
      rows.push({
        step: `export ${(bytes.length / MiB).toFixed(1)} MiB`,
        mib: bytes.length / MiB,
        native,
        wasm,
        sqlJs,
      });
    }
    return rows;
  });

const exports = await exportFigures();
const rate = (row, runner) => `${((row.mib * MiB) / 1e6 / row[runner]).toFixed(2)} GB/s`;
reportRunners(
  'B',
  "image export (a save's copy out of the engine), median of 9",
  exports,
  exports.map(
    (row) =>
      `${row.step}: wasm ${rate(row, 'wasm')}, native ${rate(row, 'native')}, sql.js ${rate(row, 'sqlJs')} (target ≥ 1 GB/s in wasm)`,
  ),
);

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
    const image = { bytes: window.harness.exportImageForSave().bytes.slice() };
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
    // 100 writes fired while one save runs: the queue answers them all with one further save.
    // The start's own save (and the one the opened image asks for) end first.
    await window.harness.saveDatabase();
    const copy = window.harness.copies.indexedDb;
    const write = copy.write;
    let saves = 0;
    copy.write = (value) => {
      saves += 1;
      return write.call(copy, value);
    };
    const first = window.harness.saveDatabase();
    const writes = Array.from({ length: 100 }, (_, i) =>
      window.harness.execute("UPDATE settings SET value = ? WHERE key = 'store_address'", [`Shop ${i}`]),
    );
    // Asked while the first save still runs (nothing has waited yet): the further save's end.
    const further = window.harness.saveDatabase();
    await Promise.all([first, further, ...writes]);
    copy.write = write;
    const stored = await window.harness.queryAll("SELECT value FROM settings WHERE key = 'store_address'");
    return {
      coalesced: { saves, last: stored[0].value },
      export: await timesOf(() => window.harness.exportImageForSave()),
      // A copy hands the bytes to the image worker and puts back the array they come back in.
      indexedDb: await timesOf(() => window.harness.copies.indexedDb.write(image)),
      localStorage: await timesOf(() => window.harness.copies.localStorage.write(image)),
      save: await timesOf(() => window.harness.saveDatabase()),
      plainPut: await timesOf(() => plainPut(image.bytes)),
    };
  }, 7);
  const { coalesced, ...steps } = times;
  const figures = Object.fromEntries(Object.entries(steps).map(([step, values]) => [step, median(values)]));
  const size = `${(image.length / 1048576).toFixed(1)} MiB`;
  console.log(
    `save of ${size} (Chromium): export ${ms(figures.export)}, IndexedDB copy ${ms(figures.indexedDb)},` +
      ` localStorage copy ${ms(figures.localStorage)} (skipped from 2 MiB), whole save ${ms(figures.save)};` +
      ` plain IndexedDB put ${ms(figures.plainPut)} — save/put ${ratio(figures.save / figures.plainPut, 1.3)}`,
  );
  console.log(
    `100 writes during one save: ${coalesced.saves} IndexedDB writes in all (target 2: that save and one further),` +
      ` the last write's value ${coalesced.last === 'Shop 99' ? 'kept' : `lost (${coalesced.last})`}`,
  );
  record('B-chromium', { imageMiB: image.length / MiB, ...figures, coalesced });
} finally {
  await browser.close();
  harness.server.close();
}
