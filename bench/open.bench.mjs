// C: start-up, from the bytes of the year image to the first query answered: the load
// sequence's checks, migrations and repairs natively and in the page's wasm core. The normal
// start opens the image this system last saved, whose digest it recorded; any other image
// (restored, copied in) is checked in full, as the sql.js twin's same steps are. Against
// sql.js's plain `new Database(bytes)` and a first query.
import initSqlJs from 'sql.js';
import { median } from './pageModules.mjs';
import { reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const RUNS = 9;
const plan = [
  { name: 'saved', open: true, saved: true, runs: RUNS },
  { name: 'unknown', open: true, runs: RUNS },
];

async function plainSqlJsOpen(image) {
  const SQL = await initSqlJs();
  const once = () => {
    const start = performance.now();
    const db = new SQL.Database(image);
    db.exec('SELECT count(*) AS n FROM products');
    db.close();
    return performance.now() - start;
  };
  once(); // warms up
  return median(Array.from({ length: RUNS }, once));
}

const image = await yearImage();
await withRunners(async ({ runAll }) => {
  const { native, wasm, sqlJs } = await runAll(yearImagePath, image, plan);
  const plain = await plainSqlJsOpen(image);
  const size = `${(image.length / 1048576).toFixed(1)} MiB`;
  const times = (a, b) => `${(a / b).toFixed(2)}×`;
  reportRunners(
    'C',
    `start-up, ${size} image to the first query, median of ${RUNS}`,
    [
      { step: 'image as last saved (the normal start)', native: native.saved, wasm: wasm.saved },
      {
        step: 'any other image (full integrity check)',
        native: native.unknown,
        wasm: wasm.unknown,
        sqlJs: sqlJs.unknown,
      },
      { step: 'sql.js open + first query, no load sequence', sqlJs: plain },
    ],
    [
      `normal start: wasm/sql.js open ${times(wasm.saved, plain)} (target ≤ 3×), wasm/native ${times(wasm.saved, native.saved)} (target ≤ 1.5×)`,
      `any other image: wasm/sql.js open ${times(wasm.unknown, plain)}, wasm/native ${times(wasm.unknown, native.unknown)}`,
    ],
  );
});
