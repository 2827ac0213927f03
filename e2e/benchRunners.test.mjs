// A small run of the benchmarks' three runners on a small shop: each times every kind of step,
// and the sql.js twin makes the same sale and answers the same reads as the core, so that its
// figures compare like with like.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import initSqlJs from 'sql.js';
import { benchPlatform, loadPageCore, pageModules } from '../bench/pageModules.mjs';
import { runNative, runSqlJs, runWasm, schemaScript } from '../bench/runners.mjs';
import { readsPlan, sale } from '../bench/workloads.mjs';
import { buildYearImage } from '../bench/yearImage.mjs';

let modules, core, twin, schema, image, folder, imagePath;

before(async () => {
  modules = await pageModules();
  core = await loadPageCore(modules);
  twin = await modules.load('/bench/sqlJsTwin.ts');
  schema = schemaScript(core);
  image = buildYearImage(core, { bills: 400 });
  folder = mkdtempSync(join(tmpdir(), 'tillwick-bench-'));
  imagePath = join(folder, 'shop.sqlite');
  writeFileSync(imagePath, image);
});

after(async () => {
  await modules?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('every runner times every kind of step', async () => {
  const plan = [
    { name: 'sale', calls: [{ command: 'bills.create', args: sale }], export: true, runs: 1 },
    { name: 'open', open: true, runs: 1 },
    { name: 'export', runs: 1 },
    { ...readsPlan[0], runs: 1 },
  ];
  const figures = {
    native: runNative(imagePath, plan),
    wasm: runWasm(core, image, plan),
    sqlJs: await runSqlJs(twin, image, plan, schema),
  };
  for (const [runner, times] of Object.entries(figures)) {
    assert.deepEqual(
      Object.keys(times),
      plan.map((step) => step.name),
      runner,
    );
    for (const [step, ms] of Object.entries(times))
      assert.ok(Number.isFinite(ms) && ms > 0, `${runner} ${step}: ${ms}`);
  }
});

test('the sql.js twin saves the sale and answers the reads as the core does', async () => {
  const SQL = await initSqlJs();
  const shop = { ...twin.openShop(SQL, image, schema), now: benchPlatform.now };
  core.openImage(image);
  try {
    const table = (sql) => [core.call('db.queryAll', { sql }), twin.all(shop.db, sql)];
    // The reads first: the sale's own time stamp is the engine's clock, which differs.
    for (const step of readsPlan)
      for (const { command, args } of step.calls) {
        if (!(command in twin.commands)) continue;
        const ours = core.call(command, args ?? {});
        const theirs = twin.commands[command](shop, args ?? {});
        if (command === 'customers.recomputeSegments') {
          const [a, b] = table('SELECT id, total_spent, last_visit FROM customers ORDER BY id');
          assert.deepEqual(b, a, command);
        } else assert.deepEqual(JSON.parse(JSON.stringify(theirs)), ours, command);
      }
    const { bill } = core.call('bills.create', sale);
    const twinBill = twin.commands['bills.create'](shop, sale);
    const { created_at, ...ours } = bill;
    const { created_at: twinCreatedAt, ...theirs } = twinBill;
    assert.ok(created_at && twinCreatedAt);
    assert.deepEqual(theirs, ours);

    for (const sql of [
      'SELECT product_id, quantity, gst_amount, total FROM bill_items WHERE bill_id = (SELECT MAX(id) FROM bills)',
      'SELECT id, stock_quantity FROM products WHERE id IN (1, 38, 75)',
      'SELECT customer_id, type, points, bill_id FROM reward_transactions WHERE bill_id = (SELECT MAX(id) FROM bills)',
      'SELECT loyalty_points, total_spent, visit_count, loyalty_tier FROM customers WHERE id = 42',
      "SELECT used_count, is_active FROM coupons WHERE code = 'BENCH-SALE'",
    ]) {
      const [a, b] = table(sql);
      assert.deepEqual(b, a, sql);
    }
  } finally {
    shop.db.close();
  }
});
