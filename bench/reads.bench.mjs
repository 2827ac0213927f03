// D: the reads over a year of trading (bench/workloads.mjs), on the three runners.
import { reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { readsPlan as plan } from './workloads.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const image = await yearImage();
await withRunners(async ({ runAll }) => {
  const { native, wasm, sqlJs } = await runAll(yearImagePath, image, plan);
  const rows = plan.map(({ name }) => ({ step: name, native: native[name], wasm: wasm[name], sqlJs: sqlJs[name] }));
  const slowest = Math.max(...rows.map((row) => row.wasm));
  const wasmMs = (name) => `${wasm[name].toFixed(1)} ms`;
  reportRunners('D', 'reads over a year (50,000 bills), median of 7', rows, [
    `slowest wasm read ${slowest.toFixed(1)} ms (target ≤ 50 ms each)`,
    `wasm: getPnL of the year ${wasmMs('getPnL, the year')}, GSTR-1 JSON of a month ${wasmMs('GSTR-1 JSON, a month')} (targets ≤ 50 ms)`,
  ]);
});
