// D: the reads over a year of trading: the dashboard's figures for a day, the profit and loss
// of a month and of the year, the GSTR-1 JSON of a month and every customer's segment.
import { loadPageCore, pageModules } from './pageModules.mjs';
import { reportRunners } from './report.mjs';
import { runNative, runSqlJs, runWasm, schemaScript } from './runners.mjs';
import { readsPlan as plan } from './workloads.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const image = await yearImage();
const modules = await pageModules();
try {
  const core = await loadPageCore(modules);
  const twin = await modules.load('/bench/sqlJsTwin.ts');
  const schema = schemaScript(core);
  const native = runNative(yearImagePath, plan);
  const wasm = runWasm(core, image, plan);
  const sqlJs = await runSqlJs(twin, image, plan, schema);
  const rows = plan.map(({ name }) => ({ step: name, native: native[name], wasm: wasm[name], sqlJs: sqlJs[name] }));
  const slowest = Math.max(...rows.map((row) => row.wasm));
  reportRunners('D', 'reads over a year (50,000 bills), median of 7', rows, [
    `slowest wasm read ${slowest.toFixed(1)} ms (target ≤ 50 ms each)`,
  ]);
} finally {
  await modules.close();
}
