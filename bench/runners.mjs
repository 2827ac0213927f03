// The three runners of one plan of steps on one image (the step format is in
// bench/native_runner.cpp): the core built natively, the page's wasm core through core.ts, and
// the sql.js twin (bench/sqlJsTwin.ts). Each gives every step's median time in milliseconds.
import { execFileSync } from 'node:child_process';
import initSqlJs from 'sql.js';
import { loadPageCore, median, pageModules, root } from './pageModules.mjs';

const FIRST_QUERY = { sql: 'SELECT count(*) AS n FROM products' };

function timeSteps(plan, runStep) {
  const figures = {};
  for (const step of plan) {
    runStep(step); // warms up
    const times = [];
    for (let run = 0; run < (step.runs ?? 7); run++) {
      const start = performance.now();
      runStep(step);
      times.push(performance.now() - start);
    }
    figures[step.name] = median(times);
  }
  return figures;
}

export function runNative(imagePath, plan) {
  const output = execFileSync(`${root}build/native/tillwick_bench`, [imagePath, JSON.stringify(plan)], {
    encoding: 'utf8',
    maxBuffer: 1 << 20,
  });
  return JSON.parse(output);
}

// `core` is app/core/core.ts, loaded. An open step with `saved` opens the image as the save
// after this first open wrote it, with the digest that save recorded.
export function runWasm(core, image, plan) {
  const open = (bytes, digest) => {
    core.openImage(bytes, digest);
    core.call('db.queryAll', FIRST_QUERY);
  };
  open(image);
  // Only then: a save leaves references unenforced, which the other steps must not inherit.
  const saved = plan.some((step) => step.saved) ? core.exportImageWithDigest() : undefined;
  return timeSteps(plan, (step) => {
    if (step.calls) {
      for (const { command, args } of step.calls) core.call(command, args ?? {});
      if (step.export) core.exportImageForSave();
    } else if (step.open && step.saved) open(saved.bytes, saved.digest);
    else if (step.open) open(image);
    else core.exportImageForSave();
  });
}

// Whether the sql.js twin has each call of the step; it records no digest of what it saves.
export const twinCan = (twin, step) =>
  !step.saved && (!step.calls || step.calls.every(({ command }) => command in twin.commands));

// `twin` is bench/sqlJsTwin.ts, loaded; `schema` the core's schema script. Steps the twin
// cannot take are left out.
export async function runSqlJs(twin, image, plan, schema) {
  const SQL = await initSqlJs();
  let shop = twin.openShop(SQL, image, schema);
  const figures = timeSteps(
    plan.filter((step) => twinCan(twin, step)),
    (step) => {
      if (step.calls) {
        for (const { command, args } of step.calls) twin.commands[command](shop, args ?? {});
        if (step.export) twin.exportImage(shop);
      } else if (step.open) {
        shop.db.close();
        shop = twin.openShop(SQL, image, schema);
      } else twin.exportImage(shop);
    },
  );
  shop.db.close();
  return figures;
}

// The core's schema script as a loaded database would run it, read from a fresh database.
export function schemaScript(core) {
  core.call('db.createFresh');
  const rows = core.call('db.queryAll', {
    sql: "SELECT sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL AND name NOT LIKE 'sqlite_%'",
  });
  return rows
    .map((row) => `${row.sql.replace(/^CREATE TABLE (IF NOT EXISTS )?/, 'CREATE TABLE IF NOT EXISTS ')};`)
    .join('\n');
}

// The three runners on one module loader: `use` gets the page's core, the loader, the twin and
// its schema script, and `runAll(imagePath, image, plan)`, which gives {native, wasm, sqlJs},
// each step's medians.
export async function withRunners(use) {
  const modules = await pageModules();
  try {
    const core = await loadPageCore(modules);
    const twin = await modules.load('/bench/sqlJsTwin.ts');
    const schema = schemaScript(core);
    const runAll = async (imagePath, image, plan) => ({
      native: runNative(imagePath, plan),
      wasm: runWasm(core, image, plan),
      sqlJs: await runSqlJs(twin, image, plan, schema),
    });
    return await use({ core, modules, twin, schema, runAll });
  } finally {
    await modules.close();
  }
}
