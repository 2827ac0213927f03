// C: start-up, from the bytes of the year image to the first query answered: the load
// sequence's checks, migrations and repairs natively and in the page's wasm core. The normal
// start opens the image this system last saved, whose digest it recorded; any other image
// (restored, copied in) is checked in full, as the sql.js twin's same steps are. Against
// sql.js's plain `new Database(bytes)` and a first query. Warm, in a module that has opened
// before; and cold, as a start is, in a new module compiled and started from its bytes first.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import initSqlJs from 'sql.js';
import { benchPlatform, median, root } from './pageModules.mjs';
import { reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const RUNS = 9;
const COLD_RUNS = 5;
const FIRST_QUERY = 'SELECT count(*) AS n FROM products';
const plan = [
  { name: 'saved', open: true, saved: true, runs: RUNS },
  { name: 'unknown', open: true, runs: RUNS },
];

async function plainSqlJsOpen(image) {
  const SQL = await initSqlJs();
  const once = () => {
    const start = performance.now();
    const db = new SQL.Database(image);
    db.exec(FIRST_QUERY);
    db.close();
    return performance.now() - start;
  };
  once(); // warms up
  return median(Array.from({ length: RUNS }, once));
}

// A module's bytes with a custom section of their own: the engine reuses the compiled code of
// bytes it has seen, which a new page does not find.
let coldRun = 0;
function freshBytes(bytes) {
  const name = new TextEncoder().encode(`cold-${++coldRun}`);
  return Buffer.concat([bytes, Uint8Array.of(0, name.length + 1, name.length), name]);
}

// sql.js keeps the first module it made, so each cold open requires its script anew.
const require = createRequire(import.meta.url);
const sqlJsScript = require.resolve('sql.js');
const sqlJsBinary = readFileSync(require.resolve('sql.js/dist/sql-wasm.wasm'));
const coreBinary = readFileSync(`${root}build/wasm/tillwick_core.wasm`);
function newSqlJs(wasmBinary) {
  delete require.cache[sqlJsScript];
  return require(sqlJsScript)({ wasmBinary });
}

// Each open's time from a module not yet made (compiled and started from its bytes) to the
// first query answered; the kinds of open take turns run by run, the first round dropped.
async function coldOpens(modules, twin, schema, image, saved) {
  const wasmOpen = (bytes, digest) => async () => {
    const core = await modules.loadAfresh('/app/core/core.ts');
    await modules.load('tillwick-core-wasm/tillwick_core.mjs'); // the loader's own work, untimed
    const wasmBinary = freshBytes(coreBinary);
    const start = performance.now();
    await core.loadCore({ wasmBinary });
    core.setCorePlatform(benchPlatform);
    core.openImage(bytes, digest);
    core.call('db.queryAll', { sql: FIRST_QUERY });
    return performance.now() - start;
  };
  const sqlJsOpen = (open) => async () => {
    const wasmBinary = freshBytes(sqlJsBinary);
    const start = performance.now();
    const db = open(await newSqlJs(wasmBinary));
    db.exec(FIRST_QUERY);
    const ms = performance.now() - start;
    db.close();
    return ms;
  };
  const opens = {
    saved: wasmOpen(saved.bytes, saved.digest),
    unknown: wasmOpen(image),
    twin: sqlJsOpen((SQL) => twin.openShop(SQL, image, schema).db),
    plain: sqlJsOpen((SQL) => new SQL.Database(image)),
  };
  const times = Object.fromEntries(Object.keys(opens).map((kind) => [kind, []]));
  for (let round = 0; round <= COLD_RUNS; round++)
    for (const [kind, open] of Object.entries(opens)) {
      const ms = await open();
      if (round > 0) times[kind].push(ms);
    }
  return Object.fromEntries(Object.entries(times).map(([kind, values]) => [kind, median(values)]));
}

const image = await yearImage();
await withRunners(async ({ core, modules, twin, schema, runAll }) => {
  const { native, wasm, sqlJs } = await runAll(yearImagePath, image, plan);
  const plain = await plainSqlJsOpen(image);
  core.openImage(image);
  const cold = await coldOpens(modules, twin, schema, image, core.exportImageWithDigest());
  const size = `${(image.length / 1048576).toFixed(1)} MiB`;
  const times = (a, b) => `${(a / b).toFixed(2)}×`;
  reportRunners(
    'C',
    `start-up, ${size} image to the first query, median of ${RUNS} warm and ${COLD_RUNS} cold`,
    [
      { step: 'warm: image as last saved (the normal start)', native: native.saved, wasm: wasm.saved },
      {
        step: 'warm: any other image (full integrity check)',
        native: native.unknown,
        wasm: wasm.unknown,
        sqlJs: sqlJs.unknown,
      },
      { step: 'warm: sql.js open + first query, no load sequence', sqlJs: plain },
      { step: 'cold: new module + image as last saved', wasm: cold.saved },
      { step: 'cold: new module + any other image', wasm: cold.unknown, sqlJs: cold.twin },
      { step: 'cold: new sql.js module + open + first query', sqlJs: cold.plain },
    ],
    [
      `normal start: wasm/sql.js open ${times(wasm.saved, plain)} warm (target ≤ 3×), ${times(cold.saved, cold.plain)} cold; wasm/native ${times(wasm.saved, native.saved)} warm (target ≤ 1.5×)`,
      `any other image: wasm/sql.js open ${times(wasm.unknown, plain)} warm, ${times(cold.unknown, cold.plain)} cold; wasm/native ${times(wasm.unknown, native.unknown)} warm`,
    ],
  );
});
