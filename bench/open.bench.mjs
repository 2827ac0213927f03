// C: start-up, from the bytes of the year image to the first query answered: the load
// sequence's checks, migrations and repairs natively and in the page's wasm core, against
// sql.js's `new Database(bytes)` and the same steps.
import { reportRunners } from './report.mjs';
import { withRunners } from './runners.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const plan = [{ name: 'open', open: true, runs: 9 }];
const image = await yearImage();
await withRunners(async ({ runAll }) => {
  const { native, wasm, sqlJs } = await runAll(yearImagePath, image, plan);
  const step = `${(image.length / 1048576).toFixed(1)} MiB image to the first query`;
  reportRunners(
    'C',
    'start-up, median of 9',
    [{ step, native: native.open, wasm: wasm.open, sqlJs: sqlJs.open }],
    ['target: wasm no slower than sql.js (sql.js/wasm ≥ 1×)'],
  );
});
