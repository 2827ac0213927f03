// Opening the year image, load sequence included: the page's core (wasm, through core.ts),
// the native core (build/native/tillwick_bench_open), and sql.js opening the same bytes and
// answering a first query.
import { execFileSync } from 'node:child_process';
import initSqlJs from 'sql.js';
import { loadPageCore, medianMs, ms, pageModules, ratio, root } from './pageModules.mjs';
import { yearImage, yearImagePath } from './yearImage.mjs';

const image = await yearImage();
const modules = await pageModules();
try {
  const core = await loadPageCore(modules);
  const wasm = await medianMs(() => core.openImage(image));

  const native = Number(
    execFileSync(`${root}build/native/tillwick_bench_open`, [yearImagePath, '7'], { encoding: 'utf8' }),
  );

  const SQL = await initSqlJs();
  const sqlJs = await medianMs(() => {
    const db = new SQL.Database(image);
    db.exec('SELECT count(*) FROM products');
    db.close();
  });

  const size = `${(image.length / 1048576).toFixed(1)} MiB`;
  console.log(
    `open ${size} image + load sequence: wasm ${ms(wasm)}, native ${ms(native)}, sql.js open + first query ${ms(sqlJs)}` +
      ` — wasm/sql.js ${ratio(wasm / sqlJs, 3)}, wasm/native ${ratio(wasm / native, 1.5)}`,
  );
} finally {
  await modules.close();
}
