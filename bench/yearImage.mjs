// A shop's first year as a database image: 5,000 products, 2,000 customers and 50,000 bills
// with 250,000 lines, built through the core's own schema. The same seed gives the same bytes.
// `node bench/yearImage.mjs [file]` writes it (by default to build/bench/year.sqlite).
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { loadPageCore, pageModules, root } from './pageModules.mjs';

export const yearImagePath = `${root}build/bench/year.sqlite`;

const PRODUCTS = 5_000;
const CUSTOMERS = 2_000;
const BILLS = 50_000;
const LINES_PER_BILL = 5;
const BATCH = 5_000;
const YEAR_START = Date.UTC(2025, 3, 1);
const DAY_MS = 86_400_000;

// Small, fast and seeded: the same sequence on every machine.
function mulberry32(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const categories = ['Grocery', 'Dairy', 'Snacks', 'Beverages', 'Personal Care', 'Household', 'Apparel', 'Stationery'];
const words = ['Fresh', 'Classic', 'Gold', 'Premium', 'Daily', 'Family', 'Organic', 'Royal', 'Super', 'Pure'];
const goods = [
  'Rice',
  'Atta',
  'Dal',
  'Oil',
  'Soap',
  'Shampoo',
  'Biscuits',
  'Tea',
  'Coffee',
  'Namkeen',
  'Ghee',
  'Paneer',
];
const gstRates = [0, 5, 12, 18];
const stamp = (ms) => new Date(ms).toISOString().slice(0, 19).replace('T', ' ');
const money = (value) => Math.round(value * 100) / 100;

function* batches(count, make) {
  for (let start = 0; start < count; start += BATCH) {
    const rows = [];
    for (let i = start; i < Math.min(count, start + BATCH); i++) rows.push(make(i));
    yield rows;
  }
}

// Rows cross as one JSON text per batch and are spread into columns by the engine.
function insertAll(core, table, columns, rowBatches) {
  const select = columns.map((_, i) => `value->>${i}`).join(', ');
  for (const rows of rowBatches) {
    core.call('db.runTransaction', {
      ops: [
        {
          sql: `INSERT INTO ${table} (${columns.join(', ')}) SELECT ${select} FROM json_each(?)`,
          params: [JSON.stringify(rows)],
        },
      ],
    });
  }
}

// Builds the image in the given core (app/core/core.ts, loaded) and returns its bytes.
export function buildYearImage(core, seed = 2026) {
  const random = mulberry32(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  core.call('db.createFresh');

  const products = [];
  insertAll(
    core,
    'products',
    [
      'barcode',
      'name',
      'category',
      'purchase_price',
      'mrp',
      'selling_price',
      'stock_quantity',
      'gst_rate',
      'hsn_code',
      'brand',
      'created_at',
      'updated_at',
    ],
    batches(PRODUCTS, (i) => {
      const mrp = 10 + Math.floor(random() * 990); // whole rupees, as most shelf prices are
      const product = {
        id: i + 1,
        name: `${pick(words)} ${pick(goods)} ${100 + (i % 900)}g`,
        mrp,
        gst: pick(gstRates),
      };
      products.push(product);
      const created = stamp(YEAR_START + Math.floor(random() * 30) * DAY_MS);
      return [
        `890${String(1_000_000_000 + i).padStart(10, '0')}`,
        product.name,
        pick(categories),
        Math.round(mrp * 0.7),
        mrp,
        Math.round(mrp * 0.9),
        Math.floor(random() * 200),
        product.gst,
        String(1000 + (i % 90) * 11),
        pick(words),
        created,
        created,
      ];
    }),
  );
  insertAll(
    core,
    'customers',
    ['name', 'phone', 'city', 'total_spent', 'visit_count', 'created_at', 'updated_at'],
    batches(CUSTOMERS, (i) => {
      const created = stamp(YEAR_START + Math.floor(random() * 365) * DAY_MS);
      return [`Customer ${i + 1}`, String(9_000_000_000 + i * 7), 'Bengaluru', 0, 0, created, created];
    }),
  );

  const lines = [];
  insertAll(
    core,
    'bills',
    [
      'bill_number',
      'gross_amount',
      'gst_amount',
      'net_amount',
      'payment_mode',
      'cash_received',
      'customer_id',
      'customer_name',
      'created_at',
    ],
    batches(BILLS, (i) => {
      let gross = 0;
      let gst = 0;
      for (let l = 0; l < LINES_PER_BILL; l++) {
        const product = products[Math.floor(random() * products.length)];
        const quantity = 1 + Math.floor(random() * 4);
        const price = Math.round(product.mrp * 0.9);
        const total = money(price * quantity);
        const lineGst = money((total * product.gst) / (100 + product.gst));
        gross += total;
        gst += lineGst;
        lines.push([
          i + 1,
          product.id,
          product.name,
          quantity,
          product.mrp,
          price,
          Math.round(product.mrp * 0.7),
          0,
          product.gst,
          lineGst,
          total,
        ]);
      }
      const customer = random() < 0.4 ? 1 + Math.floor(random() * CUSTOMERS) : null;
      const at = YEAR_START + Math.floor((i / BILLS) * 365 * DAY_MS) + Math.floor(random() * 3_600_000);
      return [
        `BILL-${String(i + 1).padStart(5, '0')}`,
        money(gross),
        money(gst),
        money(gross),
        random() < 0.6 ? 'CASH' : 'UPI',
        money(Math.ceil(gross / 100) * 100),
        customer,
        customer ? `Customer ${customer}` : '',
        stamp(at),
      ];
    }),
  );
  insertAll(
    core,
    'bill_items',
    [
      'bill_id',
      'product_id',
      'product_name',
      'quantity',
      'mrp',
      'selling_price',
      'purchase_price',
      'discount',
      'gst_rate',
      'gst_amount',
      'total',
    ],
    batches(lines.length, (i) => lines[i]),
  );
  return core.exportImage();
}

// The stored year image, made once per build folder.
export async function yearImage() {
  if (!existsSync(yearImagePath)) await writeYearImage(yearImagePath);
  return new Uint8Array(readFileSync(yearImagePath));
}

export async function writeYearImage(path) {
  const modules = await pageModules();
  try {
    const core = await loadPageCore(modules);
    const bytes = buildYearImage(core);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, bytes);
    return bytes;
  } finally {
    await modules.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const start = performance.now();
  const bytes = await writeYearImage(process.argv[2] ?? yearImagePath);
  const seconds = ((performance.now() - start) / 1000).toFixed(1);
  console.log(`year image: ${(bytes.length / 1048576).toFixed(1)} MiB in ${seconds} s`);
}
