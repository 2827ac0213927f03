// A: createBill of ten lines for a known customer with points and a coupon, at 0, 10,000 and
// 50,000 bills of history, alone and followed by the whole-image export a save makes: the core
// natively, the page's wasm core through core.ts, and the sql.js twin.
import { reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { sale } from './workloads.mjs';
import { imagePathFor, yearImage } from './yearImage.mjs';

const HISTORIES = [0, 10_000, 50_000];
const RUNS = 21;
const plan = [
  { name: 'createBill', calls: [{ command: 'bills.create', args: sale }], runs: RUNS },
  { name: 'createBill + export', calls: [{ command: 'bills.create', args: sale }], export: true, runs: RUNS },
];

await withRunners(async ({ runAll }) => {
  const rows = [];
  const alone = {};
  for (const bills of HISTORIES) {
    const image = await yearImage(bills);
    const { native, wasm, sqlJs } = await runAll(imagePathFor(bills), image, plan);
    const size = `${(image.length / 1048576).toFixed(1)} MiB`;
    for (const { name } of plan)
      rows.push({
        step: `${name} at ${bills.toLocaleString('en-US')} bills (${size})`,
        native: native[name],
        wasm: wasm[name],
        sqlJs: sqlJs[name],
      });
    alone[bills] = wasm.createBill;
  }
  const growth = alone[50_000] / alone[0];
  reportRunners('A', `createBill of 10 lines (customer, points, coupon), median of ${RUNS}`, rows, [
    `wasm createBill at 50,000 bills / at 0: ${growth.toFixed(2)}× (target ≤ 1.5×)`,
    'targets: wasm/native ≤ 1.3×; sql.js/wasm ≥ 2× with the export',
  ]);
});
