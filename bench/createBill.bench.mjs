// createBill of 10 lines on a store with 50,000 bills of history: the page's WebAssembly core
// against the same core built natively, on the same image, through the same command.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { randomFillSync } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const RUNS = 31;
const HISTORY_BILLS = 50000;

// Emscripten 3.1.6's module reads these in Node even when it is given its bytes.
globalThis.__dirname ??= join(root, 'build/wasm');
globalThis.require ??= createRequire(import.meta.url);
const { default: createTillwickCore } = await import(join(root, 'build/wasm/tillwick_core.mjs'));
const core = await createTillwickCore({
  wasmBinary: readFileSync(join(root, 'build/wasm/tillwick_core.wasm')),
  platform: {
    now: () => Date.now(),
    randomBytes: (count) => randomFillSync(new Uint8Array(count)),
    formatCurrency: (amount, decimals) => `₹${amount.toFixed(decimals)}`,
    pbkdf2Sha256: () => new Uint8Array(32),
    hmacSha1: () => new Uint8Array(20),
    log: () => {},
  },
});

function withString(text, use) {
  const size = core.lengthBytesUTF8(text) + 1;
  const pointer = core._tw_alloc(size);
  try {
    core.stringToUTF8(text, pointer, size);
    return use(pointer);
  } finally {
    core._tw_free(pointer);
  }
}
function call(name, args = {}) {
  const answer = JSON.parse(
    withString(name, (n) => withString(JSON.stringify(args), (a) => core.UTF8ToString(core._tw_call(n, a)))),
  );
  if ('error' in answer) throw new Error(`${name}: ${answer.error}`);
  return answer.ok;
}
function exportImage() {
  const { address, size } = JSON.parse(core.UTF8ToString(core._tw_export_image())).ok;
  return core.HEAPU8.slice(address, address + size);
}
const sql = (text) => call('db.execute', { sql: text });

// A year of a shop, made by the engine itself so that it is the same every run: 5,000
// products, 2,000 customers, 50,000 bills with five lines each, one bill every ten minutes.
call('db.createNew');
sql('DELETE FROM products');
sql(`INSERT INTO products (id, name, barcode, hsn_code, purchase_price, mrp, selling_price, stock_quantity, gst_rate)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
     SELECT i, 'Product ' || i, printf('89%011d', i), printf('%04d', 1000 + i % 90), 10 + i % 200,
            20 + i % 300, 18 + i % 280, 1000, (i % 4) * 6 FROM n`);
sql(`INSERT INTO customers (id, name, phone, total_spent, visit_count)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
     SELECT i, 'Customer ' || i, printf('9%09d', i), 0, 0 FROM n`);
sql(`INSERT INTO bills (id, bill_number, customer_id, customer_name, gross_amount, gst_amount, net_amount,
                        payment_mode, created_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${HISTORY_BILLS})
     SELECT i, printf('BILL-%05d', i), CASE WHEN i % 3 = 0 THEN 1 + i % 2000 END,
            CASE WHEN i % 3 = 0 THEN 'Customer ' || (1 + i % 2000) ELSE '' END, 500, 60, 560,
            CASE i % 3 WHEN 0 THEN 'CASH' WHEN 1 THEN 'UPI' ELSE 'CARD' END,
            datetime('2025-01-01', '+' || (i * 10) || ' minutes') FROM n`);
sql(`INSERT INTO bill_items (bill_id, product_id, product_name, quantity, mrp, selling_price, gst_rate, gst_amount, total)
     WITH RECURSIVE l(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM l WHERE k < 4)
     SELECT b.id, 1 + (b.id * 7 + l.k * 131) % 5000, 'Product', 1 + l.k % 3, 30, 20, 12, 2.4, 20
     FROM bills b, l`);
const image = exportImage();
const folder = mkdtempSync(join(tmpdir(), 'tillwick-bench-'));
const imagePath = join(folder, 'year.sqlite');
writeFileSync(imagePath, image);

const sale = {
  lines: Array.from({ length: 10 }, (_, k) => ({
    product_id: 1 + k * 37,
    product_name: `Product ${1 + k * 37}`,
    quantity: 1 + (k % 3),
    mrp: 120,
    selling_price: 100,
    purchase_price: 60,
    discount: k % 2,
    gst_rate: 18,
  })),
  salesmanId: null,
  salesmanName: '',
  commissionPct: 0,
  paymentMode: 'CASH',
  cashReceived: 5000,
  customerId: 42,
  customerName: 'Customer 42',
  userName: 'bench',
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function measure(withExport) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    call('bills.create', sale);
    if (withExport) exportImage();
    times.push(performance.now() - start);
  }
  return median(times);
}
for (let i = 0; i < 3; i++) call('bills.create', sale);
const wasm = { createBill: measure(false), withExport: measure(true) };

const nativeBinary = join(root, 'build/native/tillwick_bench_create_bill');
const native = JSON.parse(
  execFileSync(nativeBinary, [imagePath, String(RUNS), JSON.stringify(sale)], { encoding: 'utf8' }),
);
rmSync(folder, { recursive: true, force: true });

const ms = (value) => `${value.toFixed(2)} ms`;
const ratio = (a, b) => `${(a / b).toFixed(1)}×`;
const mb = (image.length / 1048576).toFixed(1);
console.log(
  `createBill of 10 lines at ${HISTORY_BILLS.toLocaleString('en-US')} bills (${mb} MB image): ` +
    `wasm ${ms(wasm.createBill)}, native ${ms(native.createBill)} — wasm/native ${ratio(wasm.createBill, native.createBill)}`,
);
console.log(
  `createBill of 10 lines with the whole-image export: wasm ${ms(wasm.withExport)}, ` +
    `native ${ms(native.withExport)} — wasm/native ${ratio(wasm.withExport, native.withExport)}`,
);
