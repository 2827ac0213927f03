// A shop's first year as a database image, built through the core's own schema: 2,000
// products, 5,000 customers, 50,000 bills with about four lines each, their points, coupons and
// a year of expenses. The same seed gives the same bytes; fewer bills give the same shop earlier
// in its year. `node bench/yearImage.mjs [file] [bills]` writes it (by default the whole year to
// build/bench/year.sqlite).
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname } from 'node:path';
import { loadPageCore, pageModules, root } from './pageModules.mjs';

export const yearImagePath = `${root}build/bench/year.sqlite`;

const PRODUCTS = 2_000;
const CUSTOMERS = 5_000;
export const YEAR_BILLS = 50_000;
const COUPONS = 300;
const EXPENSES_PER_DAY = 3;
const BATCH = 5_000;
const YEAR_START = Date.UTC(2025, 3, 1);
const DAY_MS = 86_400_000;
// The customer a benchmark sale is made for: a regular with points to redeem.
export const knownCustomer = { id: 42, name: 'Customer 42', coupon: 'BENCH-SALE' };

// The core's ordinary random source (app/core/random.cpp, splitmix64), so a seed gives the
// same shop here as in the core.
function splitMix64(seed) {
  const mask = (1n << 64n) - 1n;
  let state = BigInt(seed) & mask;
  const next = () => {
    state = (state + 0x9e3779b97f4a7c15n) & mask;
    let z = state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & mask;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & mask;
    return z ^ (z >> 31n);
  };
  // Uniform over 0 to bound - 1, without modulo bias, as the core's `below`.
  return (bound) => {
    const big = BigInt(bound);
    const limit = mask - (mask % big);
    let value;
    do value = next();
    while (value >= limit);
    return Number(value % big);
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
const expenseKinds = [
  ['Rent', 'Rent'],
  ['Electricity', 'Utilities'],
  ['Tea and snacks', 'Miscellaneous'],
  ['Transport', 'Transport'],
  ['Packing material', 'Supplies'],
];
const gstRates = [0, 5, 12, 18];
const stamp = (ms) => new Date(ms).toISOString().slice(0, 19).replace('T', ' ');
const day = (ms) => new Date(ms).toISOString().slice(0, 10);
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

// Builds a shop with `bills` bills spread over its first year in the given core
// (app/core/core.ts, loaded) and returns the image's bytes.
export function buildYearImage(core, { seed = 2026, bills = YEAR_BILLS } = {}) {
  const below = splitMix64(seed);
  const chance = (percent) => below(100) < percent;
  const pick = (list) => list[below(list.length)];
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
      const mrp = 10 + below(990); // whole rupees, as most shelf prices are
      const product = {
        id: i + 1,
        name: `${pick(words)} ${pick(goods)} ${100 + (i % 900)}g`,
        mrp,
        price: Math.round(mrp * 0.9),
        cost: Math.round(mrp * 0.7),
        gst: pick(gstRates),
      };
      products.push(product);
      const created = stamp(YEAR_START + below(30) * DAY_MS);
      return [
        `890${String(1_000_000_000 + i).padStart(10, '0')}`,
        product.name,
        pick(categories),
        product.cost,
        mrp,
        product.price,
        50_000 + below(200), // enough that a year of sales leaves stock on the shelf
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
    ['name', 'phone', 'city', 'dob', 'created_at', 'updated_at'],
    batches(CUSTOMERS, (i) => {
      const created = stamp(YEAR_START + below(365) * DAY_MS);
      const dob = `19${60 + below(40)}-${String(1 + below(12)).padStart(2, '0')}-${String(1 + below(28)).padStart(2, '0')}`;
      return [`Customer ${i + 1}`, String(9_000_000_000 + i * 7), 'Bengaluru', dob, created, created];
    }),
  );
  insertAll(
    core,
    'coupons',
    ['code', 'type', 'value', 'min_bill_amount', 'usage_limit', 'used_count', 'customer_id', 'is_active'],
    batches(COUPONS, (i) =>
      i === 0
        ? [knownCustomer.coupon, 'FLAT', 50, 0, 1_000_000, 0, null, 1]
        : [`SAVE${String(i).padStart(4, '0')}`, 'PERCENTAGE', 5 + below(4) * 5, 500, 1, 0, 1 + below(CUSTOMERS), 1],
    ),
  );

  const lines = [];
  const rewards = [];
  insertAll(
    core,
    'bills',
    [
      'bill_number',
      'gross_amount',
      'total_discount',
      'gst_amount',
      'net_amount',
      'payment_mode',
      'cash_received',
      'customer_id',
      'customer_name',
      'points_earned',
      'points_redeemed',
      'points_discount',
      'coupon_id',
      'coupon_code',
      'coupon_discount',
      'created_at',
    ],
    batches(bills, (i) => {
      let gross = 0;
      let gst = 0;
      const lineCount = 1 + below(7); // about four lines a bill
      for (let l = 0; l < lineCount; l++) {
        const product = products[below(products.length)];
        const quantity = 1 + below(4);
        const total = money(product.price * quantity);
        const lineGst = money((total * product.gst) / (100 + product.gst));
        gross += total;
        gst += lineGst;
        lines.push([
          i + 1,
          product.id,
          product.name,
          quantity,
          product.mrp,
          product.price,
          product.cost,
          0,
          product.gst,
          lineGst,
          total,
        ]);
      }
      const customer = chance(40) ? 1 + below(CUSTOMERS) : null;
      const coupon = customer && chance(3) ? 2 + below(COUPONS - 1) : null;
      const couponDiscount = coupon ? money(gross * 0.05) : 0;
      const redeemed = customer && chance(10) ? 10 * (1 + below(5)) : 0;
      const net = money(gross - couponDiscount - redeemed);
      const earned = customer ? Math.floor(net / 100) : 0;
      const at = YEAR_START + Math.floor((i / bills) * 365 * DAY_MS) + below(3_600_000);
      if (earned > 0) rewards.push([customer, i + 1, 'EARN', earned, `Purchase → +${earned} pts`, stamp(at)]);
      if (redeemed > 0) rewards.push([customer, i + 1, 'REDEEM', -redeemed, `Redeemed ${redeemed} pts`, stamp(at)]);
      return [
        `BILL-${String(i + 1).padStart(5, '0')}`,
        money(gross),
        money(couponDiscount + redeemed),
        money(gst),
        net,
        chance(60) ? 'CASH' : 'UPI',
        money(Math.ceil(net / 100) * 100),
        customer,
        customer ? `Customer ${customer}` : '',
        earned,
        redeemed,
        redeemed,
        coupon,
        coupon ? `SAVE${String(coupon - 1).padStart(4, '0')}` : '',
        couponDiscount,
        stamp(at),
      ];
    }),
  );
  const lineColumns = [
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
  ];
  insertAll(
    core,
    'bill_items',
    lineColumns,
    batches(lines.length, (i) => lines[i]),
  );
  insertAll(
    core,
    'reward_transactions',
    ['customer_id', 'bill_id', 'type', 'points', 'note', 'created_at'],
    batches(rewards.length, (i) => rewards[i]),
  );
  const expenseDays = bills ? 365 : 0;
  insertAll(
    core,
    'expenses',
    ['title', 'amount', 'category', 'payment_mode', 'date', 'expense_date'],
    batches(expenseDays * EXPENSES_PER_DAY, (i) => {
      const [title, category] = pick(expenseKinds);
      const on = day(YEAR_START + Math.floor(i / EXPENSES_PER_DAY) * DAY_MS);
      return [title, 100 + below(4_900), category, chance(70) ? 'CASH' : 'UPI', on, on];
    }),
  );
  // The customers' running figures, as the sales left them; the known one has points to spend.
  core.call('db.runTransaction', {
    ops: [
      {
        sql: `UPDATE customers SET total_spent = f.spend, visit_count = f.visits, last_visit = f.last
              FROM (SELECT customer_id, SUM(net_amount) AS spend, COUNT(*) AS visits, MAX(created_at) AS last
                    FROM bills WHERE customer_id IS NOT NULL GROUP BY customer_id) AS f
              WHERE f.customer_id = customers.id`,
        params: [],
      },
      {
        sql: `UPDATE customers SET loyalty_points = f.points
              FROM (SELECT customer_id, SUM(points) AS points FROM reward_transactions GROUP BY customer_id) AS f
              WHERE f.customer_id = customers.id`,
        params: [],
      },
      { sql: 'UPDATE customers SET loyalty_points = loyalty_points + 100000 WHERE id = ?', params: [knownCustomer.id] },
      {
        sql: `UPDATE coupons SET used_count = f.uses
              FROM (SELECT coupon_id, COUNT(*) AS uses FROM bills WHERE coupon_id IS NOT NULL GROUP BY coupon_id) AS f
              WHERE f.coupon_id = coupons.id`,
        params: [],
      },
    ],
  });
  return core.exportImage();
}

// Where the image of a shop with `bills` bills is kept.
export const imagePathFor = (bills = YEAR_BILLS) =>
  bills === YEAR_BILLS ? yearImagePath : `${root}build/bench/year-${bills}.sqlite`;

// The stored image of `bills` bills, made again whenever this generator or the core changes.
export async function yearImage(bills = YEAR_BILLS) {
  const path = imagePathFor(bills);
  const sources = [fileURLToPath(import.meta.url), `${root}build/wasm/tillwick_core.wasm`];
  if (!existsSync(path) || sources.some((source) => statSync(path).mtimeMs < statSync(source).mtimeMs))
    await writeYearImage(path, bills);
  return new Uint8Array(readFileSync(path));
}

// The year image as a save of the page writes it, and the digest that save records.
export async function savedYearImage() {
  const image = await yearImage();
  const modules = await pageModules();
  try {
    const core = await loadPageCore(modules);
    core.openImage(image);
    return core.exportImageWithDigest();
  } finally {
    await modules.close();
  }
}

export async function writeYearImage(path, bills = YEAR_BILLS) {
  const modules = await pageModules();
  try {
    const core = await loadPageCore(modules);
    const bytes = buildYearImage(core, { bills });
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, bytes);
    return bytes;
  } finally {
    await modules.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const start = performance.now();
  const bills = process.argv[3] ? Number(process.argv[3]) : YEAR_BILLS;
  const bytes = await writeYearImage(process.argv[2] ?? imagePathFor(bills), bills);
  const seconds = ((performance.now() - start) / 1000).toFixed(1);
  console.log(`year image: ${(bytes.length / 1048576).toFixed(1)} MiB in ${seconds} s`);
}
