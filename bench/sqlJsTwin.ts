// The JavaScript-over-SQLite design a web till would pick, for the benchmarks only: the core's
// sale, load sequence and reads written again in TypeScript over sql.js, statement for
// statement, so that the figures compare the two designs on the same work.
import type { Database, SqlJsStatic, SqlValue, Statement } from 'sql.js';
import type { BillLine } from '../app/billing/commands';

export interface Shop {
  db: Database;
  now: () => number; // the clock the core's platform gives it
}
type Row = Record<string, SqlValue>;
type Args = Record<string, unknown>;

// Statements are prepared once per database and kept, as the core keeps its own. sql.js's
// export frees every statement (it reopens the database), so the twin's export forgets them.
const prepared = new WeakMap<Database, Map<string, Statement>>();

function statementFor(db: Database, sql: string): Statement {
  let statements = prepared.get(db);
  if (!statements) prepared.set(db, (statements = new Map()));
  let statement = statements.get(sql);
  if (!statement) statements.set(sql, (statement = db.prepare(sql)));
  return statement;
}

export function exportImage(shop: Shop): Uint8Array {
  prepared.delete(shop.db);
  return shop.db.export();
}

export function all(db: Database, sql: string, params: SqlValue[] = []): Row[] {
  const statement = statementFor(db, sql);
  try {
    statement.bind(params);
    const rows: Row[] = [];
    while (statement.step()) rows.push(statement.getAsObject());
    return rows;
  } finally {
    statement.reset();
  }
}
const one = (db: Database, sql: string, params: SqlValue[] = []): Row | undefined => all(db, sql, params)[0];
const run = (db: Database, sql: string, params: SqlValue[] = []) => {
  statementFor(db, sql).run(params);
};

function inTransaction<T>(db: Database, work: () => T): T {
  run(db, 'BEGIN');
  try {
    const result = work();
    run(db, 'COMMIT');
    return result;
  } catch (error) {
    run(db, 'ROLLBACK');
    throw error;
  }
}

// The columns the load sequence adds to older images, checked one by one as the core does.
const migratedColumns: [string, string][] = [
  ['bills', 'voided_at'],
  ['users', 'role'],
  ['users', 'needs_pin_reset'],
  ['products', 'barcode_format'],
  ['customers', 'email'],
  ['customers', 'total_spent'],
  ['customers', 'last_visit'],
  ['bills', 'customer_id'],
  ['bills', 'customer_name'],
  ['bills', 'points_earned'],
  ['bills', 'points_redeemed'],
  ['bills', 'points_discount'],
  ['bills', 'coupon_code'],
  ['bills', 'coupon_discount'],
  ['bills', 'send_whatsapp'],
  ['suppliers', 'is_active'],
  ['reward_transactions', 'customer_id'],
  ['reward_transactions', 'note'],
  ['reward_transactions', 'bill_id'],
  ['products', 'selling_price'],
  ['bill_items', 'purchase_price'],
];
const lateColumns: [string, string][] = [
  ['customers', 'state'],
  ['bills', 'customer_state'],
];

// The bytes of a stored image to a shop ready for its first query: the checks, the schema
// script (given, as the core holds it), the migrations and the repairs.
export function openShop(SQL: SqlJsStatic, bytes: Uint8Array, schemaScript: string): Shop {
  const db = new SQL.Database(bytes);
  const verdict = one(db, 'PRAGMA quick_check');
  if (!verdict || Object.values(verdict)[0] !== 'ok') throw new Error('the stored image failed its integrity check');
  const shapes = () =>
    all(
      db,
      "SELECT m.name AS name, m.type AS kind, c.name AS col FROM sqlite_master AS m LEFT JOIN pragma_table_info(m.name) AS c WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'",
    );
  if (!shapes().some((row) => row.name === 'bills' && row.kind === 'table'))
    throw new Error("the stored image holds none of this system's tables");
  run(db, 'PRAGMA foreign_keys = ON');
  db.exec(schemaScript);
  const hasColumn = (table: string, column: string) =>
    all(db, `PRAGMA table_info(${table})`).some((info) => info.name === column);
  for (const [table, column] of migratedColumns)
    if (!hasColumn(table, column)) throw new Error(`the twin does not migrate ${table}.${column}`);
  one(db, "SELECT 1 FROM settings WHERE key = 'default_users_seeded'");
  run(
    db,
    'UPDATE bill_items SET purchase_price = COALESCE((SELECT purchase_price FROM products WHERE products.id = bill_items.product_id), 0) WHERE purchase_price = 0',
  );
  run(db, 'UPDATE products SET selling_price = mrp WHERE selling_price = 0');
  const duplicates = all(
    db,
    "SELECT id, barcode FROM (SELECT id, barcode, row_number() OVER (PARTITION BY barcode ORDER BY id) AS rank FROM products WHERE barcode IS NOT NULL AND barcode != '') WHERE rank > 1 ORDER BY id",
  );
  inTransaction(db, () => {
    for (const product of duplicates) run(db, 'UPDATE products SET barcode = NULL WHERE id = ?', [product.id]);
    run(
      db,
      "CREATE UNIQUE INDEX IF NOT EXISTS idx_products_barcode ON products(barcode) WHERE barcode IS NOT NULL AND barcode != ''",
    );
  });
  for (const username of ['Admin', 'Owner', 'Cashier'])
    run(db, 'UPDATE users SET pin = ? WHERE username = ? AND needs_pin_reset = 1', ['', username]);
  for (const [table, column] of lateColumns)
    if (!hasColumn(table, column)) throw new Error(`the twin does not migrate ${table}.${column}`);
  run(db, 'CREATE INDEX IF NOT EXISTS idx_bills_customer_id ON bills(customer_id)');
  shapes();
  return { db, now: Date.now };
}

function loyaltyNumber(db: Database, key: string, fallback: number): number {
  const value = one(db, 'SELECT value FROM loyalty_config WHERE key = ?', [key])?.value;
  const number = typeof value === 'string' ? parseFloat(value) : NaN;
  return Number.isFinite(number) ? number : fallback;
}

// The sale: its amounts, the bill, its lines and stock, points and coupon in one transaction,
// then the customer's bill sum and count, tier and milestones, and the audit line.
function createBill(shop: Shop, args: Args) {
  const { db } = shop;
  const lines = args.lines as BillLine[];
  const customerId = (args.customerId as number | undefined) ?? null;
  const rupeesPerPoint = loyaltyNumber(db, 'rupees_per_point', 1);
  const pointsPerRupee = loyaltyNumber(db, 'points_per_rupee', 0.01);
  const amounts = lines.map((line) => {
    const total = (line.selling_price - (line.discount ?? 0)) * line.quantity;
    return { total, gst: (total * (line.gst_rate ?? 0)) / 100 };
  });
  const gross = lines.reduce((sum, line) => sum + line.mrp * line.quantity, 0);
  const net = amounts.reduce((sum, line) => sum + line.total, 0);
  const gst = amounts.reduce((sum, line) => sum + line.gst, 0);
  const pointsRedeemed = (args.pointsRedeemed as number | undefined) ?? 0;
  const pointsDiscount = (args.pointsDiscount as number | undefined) || pointsRedeemed * rupeesPerPoint;
  const couponDiscount = (args.couponDiscount as number | undefined) ?? 0;
  const payable = Math.max(0, net - couponDiscount - pointsDiscount + gst);
  const earned = customerId === null ? 0 : Math.floor(payable * pointsPerRupee);
  const couponCode = (args.couponCode as string | undefined) ?? '';
  const couponId = couponCode ? (one(db, 'SELECT id FROM coupons WHERE code = ?', [couponCode])?.id ?? null) : null;

  const billId = inTransaction(db, () => {
    const { id } = one(
      db,
      "INSERT INTO bills (bill_number, salesman_id, salesman_name, commission_pct, gross_amount, total_discount, gst_amount, net_amount, payment_mode, cash_received, change_amount, customer_id, customer_name, points_earned, points_redeemed, points_discount, coupon_id, coupon_code, coupon_discount, send_whatsapp) SELECT 'BILL-' || printf('%05d', COALESCE(MAX(id), 0) + 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM bills RETURNING id",
      [
        null,
        '',
        0,
        gross,
        gross - net + couponDiscount + pointsDiscount,
        gst,
        payable,
        args.paymentMode as string,
        (args.cashReceived as number) ?? 0,
        Math.max(0, ((args.cashReceived as number) ?? 0) - payable),
        customerId,
        (args.customerName as string) ?? '',
        earned,
        pointsRedeemed,
        pointsDiscount,
        couponId,
        couponCode,
        couponDiscount,
        0,
      ],
    )!;
    lines.forEach((line, i) => {
      run(
        db,
        'INSERT INTO bill_items (bill_id, product_id, product_name, quantity, mrp, selling_price, purchase_price, discount, gst_rate, gst_amount, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
        [
          id,
          line.product_id,
          line.product_name,
          line.quantity,
          line.mrp,
          line.selling_price,
          line.purchase_price ?? 0,
          line.discount ?? 0,
          line.gst_rate ?? 0,
          amounts[i].gst,
          amounts[i].total,
        ],
      );
      run(db, 'UPDATE products SET stock_quantity = stock_quantity - ? WHERE id = ?', [line.quantity, line.product_id]);
    });
    if (customerId !== null) {
      if (earned > 0)
        run(
          db,
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) VALUES (?, ?, 'EARN', ?, ?)",
          [customerId, id, earned, `Purchase ₹${payable.toFixed(2)} → +${earned} pts`],
        );
      run(
        db,
        'UPDATE customers SET loyalty_points = loyalty_points + ?, total_spent = total_spent + ?, visit_count = visit_count + 1, last_visit = CURRENT_TIMESTAMP WHERE id = ?',
        [earned, payable, customerId],
      );
      if (pointsRedeemed > 0) {
        run(
          db,
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) VALUES (?, ?, 'REDEEM', ?, ?)",
          [customerId, id, -pointsRedeemed, `Redeemed ${pointsRedeemed} pts`],
        );
        run(db, 'UPDATE customers SET loyalty_points = loyalty_points - ? WHERE id = ?', [pointsRedeemed, customerId]);
      }
    }
    if (couponId !== null)
      run(
        db,
        'UPDATE coupons SET used_count = used_count + 1, is_active = CASE WHEN used_count + 1 >= usage_limit THEN 0 ELSE 1 END WHERE id = ?',
        [couponId],
      );
    return id as number;
  });
  const bill = one(db, 'SELECT * FROM bills WHERE id = ?', [billId])!;
  if (customerId !== null) {
    const totals = one(
      db,
      "SELECT COALESCE(SUM(CASE WHEN status != 'VOID' THEN net_amount END), 0) AS spend, COUNT(*) AS count FROM bills WHERE customer_id = ?",
      [customerId],
    )!;
    const spend = totals.spend as number;
    const tier =
      spend >= loyaltyNumber(db, 'platinum_threshold', 50000)
        ? 'Platinum'
        : spend >= loyaltyNumber(db, 'gold_threshold', 20000)
          ? 'Gold'
          : spend >= loyaltyNumber(db, 'silver_threshold', 5000)
            ? 'Silver'
            : 'Bronze';
    const customer = one(db, 'SELECT * FROM customers WHERE id = ?', [customerId]);
    if (customer && customer.loyalty_tier !== tier)
      run(db, 'UPDATE customers SET loyalty_tier = ? WHERE id = ?', [tier, customerId]);
  }
  run(db, 'INSERT INTO audit_log (user_id, action, details) VALUES (?, ?, ?)', [
    (args.userName as string) ?? '',
    'CREATE_BILL',
    `Bill #${bill.bill_number} generated successfully.`,
  ]);
  return bill;
}

function localDate(ms: number): string {
  const at = new Date(ms);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
}
const dayOf = (shop: Shop, args: Args) => (args.date as string) || localDate(shop.now());

const dayReads = {
  'bills.getTodayStats': (shop: Shop, args: Args) =>
    one(
      shop.db,
      "SELECT COALESCE(SUM(net_amount), 0) AS total_sales, COUNT(*) AS total_bills, (SELECT COALESCE(SUM(i.quantity), 0) FROM bill_items i JOIN bills d ON d.id = i.bill_id WHERE date(d.created_at, 'localtime') = ?1) AS total_items, COALESCE(AVG(net_amount), 0) AS avg_bill, COALESCE(SUM(total_discount), 0) AS total_discount, COALESCE(SUM(gst_amount), 0) AS total_gst, COALESCE(SUM(net_amount * commission_pct / 100), 0) AS total_commission, COALESCE(MAX(net_amount), 0) AS highest_bill FROM bills WHERE date(created_at, 'localtime') = ?1",
      [dayOf(shop, args)],
    ),
  'bills.getTopProducts': (shop: Shop, args: Args) =>
    all(
      shop.db,
      "SELECT i.product_name, SUM(i.quantity) AS total_qty, SUM(i.total) AS total_revenue FROM bill_items i JOIN bills b ON b.id = i.bill_id WHERE date(b.created_at, 'localtime') = ? GROUP BY i.product_name ORDER BY total_qty DESC LIMIT 10",
      [dayOf(shop, args)],
    ),
  'bills.getHourlySales': (shop: Shop, args: Args) =>
    all(
      shop.db,
      "SELECT CAST(strftime('%H', created_at, 'localtime') AS INTEGER) AS hour, SUM(net_amount) AS sales, COUNT(*) AS bills FROM bills WHERE date(created_at, 'localtime') = ? GROUP BY hour ORDER BY hour",
      [dayOf(shop, args)],
    ),
  'bills.getLast7DaysSales': (shop: Shop) =>
    all(
      shop.db,
      "SELECT date(created_at, 'localtime') AS date, SUM(net_amount) AS sales FROM bills WHERE date(created_at, 'localtime') >= date(?, '-7 days') GROUP BY 1 ORDER BY 1",
      [localDate(shop.now())],
    ),
};

function getPnL(shop: Shop, args: Args) {
  const period = [args.start as string, args.end as string];
  const sales = one(
    shop.db,
    "SELECT COALESCE(SUM(net_amount), 0) AS revenue, COALESCE(SUM(gst_amount), 0) AS gst, COUNT(*) AS bills FROM bills WHERE status IS NOT 'VOID' AND date(created_at, 'localtime') BETWEEN ? AND ?",
    period,
  )!;
  const cogs = one(
    shop.db,
    "SELECT COALESCE(SUM(i.quantity * p.purchase_price), 0) AS cogs FROM bill_items i JOIN bills b ON b.id = i.bill_id JOIN products p ON p.id = i.product_id WHERE b.status IS NOT 'VOID' AND date(b.created_at, 'localtime') BETWEEN ? AND ?",
    period,
  )!.cogs as number;
  const expenses = one(
    shop.db,
    'SELECT COALESCE(SUM(amount), 0) AS total FROM expenses WHERE expense_date BETWEEN ? AND ?',
    period,
  )!.total as number;
  const revenue = sales.revenue as number;
  const net = revenue - cogs - expenses;
  return { ...sales, cogs, expenses, gross: revenue - cogs, net, margin: revenue > 0 ? (net / revenue) * 100 : 0 };
}

// Every customer's segment from one pass over the bills, in one transaction.
function recomputeSegments(shop: Shop) {
  const { db } = shop;
  const now = shop.now();
  inTransaction(db, () => {
    const customers = all(db, 'SELECT id FROM customers');
    const figures = new Map<number, Row>();
    for (const row of all(
      db,
      "SELECT customer_id, MAX(created_at) AS last_bill, COUNT(*) AS bills, COALESCE(SUM(net_amount), 0) AS spend FROM bills WHERE customer_id IS NOT NULL AND status IS NOT 'VOID' GROUP BY customer_id",
    ))
      figures.set(row.customer_id as number, row);
    const update = (values: SqlValue[]) =>
      run(
        db,
        'UPDATE customers SET segment = ?, total_spent = ?, last_visit = ?, updated_at = CURRENT_TIMESTAMP WHERE id = ?',
        values,
      );
    for (const { id } of customers) {
      const found = figures.get(id as number);
      if (!found) {
        update(['New', 0, '', id]);
        continue;
      }
      const days = Math.floor((now - Date.parse(`${found.last_bill as string}Z`)) / 86_400_000);
      const bills = found.bills as number;
      const spend = found.spend as number;
      const segment = bills >= 10 && days <= 30 ? 'VIP' : bills >= 4 ? 'Regular' : days > 180 ? 'Lapsed' : 'New';
      update([segment, spend, found.last_bill, id]);
    }
  });
}

export const commands: Record<string, (shop: Shop, args: Args) => unknown> = {
  'bills.create': createBill,
  ...dayReads,
  'bills.getPnL': getPnL,
  'customers.recomputeSegments': recomputeSegments,
};
