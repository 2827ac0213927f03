// A generated month of bills, with coupons, points, five GST slabs and other states, filed every
// way the shop files it: the GSTR-1 document, the GST screens' figures and the three CSV files
// must give the same taxable value and tax per rate, to the paisa, as the lines themselves.
import { beforeAll, expect, it } from 'vitest';
import { createBill, getGSTSummaryForPeriod } from '../billing/billService';
import type { BillLine } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll } from '../database/query';
import { runReportsCommand } from './commands';
import { buildGstr1InvoiceCsv, buildGstr3bCsv } from './exportTexts';
import { buildGstr1Json, buildGstr1RegisterCsv, getGstr3bSummary } from './gstService';

process.env.TZ = 'Asia/Kolkata';

const march = { start: '2026-03-01', end: '2026-03-31' };
const slabs = [0, 5, 12, 18, 28];
const paise = (amount: number) => Math.round(amount * 100);

// A small seeded generator, so that every run files the same month.
function seeded(seed: number) {
  return () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
}

// The cells of a CSV text, quoted or not; no cell holds a line end.
const csvRows = (text: string) =>
  text
    .replace(/^\ufeff/, '')
    .split('\n')
    .map((line) =>
      line === ''
        ? []
        : [...line.matchAll(/(?:^|,)(?:"((?:[^"]|"")*)"|([^,]*))/g)].map(([, quoted, bare]) =>
            quoted !== undefined ? quoted.replaceAll('""', '"') : bare,
          ),
    );

beforeAll(async () => {
  await loadCoreForTests();
  runDatabaseCommand('db.createNew');
  await execute('DELETE FROM products');
  for (const rate of slabs)
    await execute("INSERT INTO products (id, name, selling_price, gst_rate) VALUES (?, 'Item at ' || ?, 1, ?)", [
      rate + 1,
      rate,
      rate,
    ]);
  await execute("INSERT INTO customers (id, name, phone, loyalty_points) VALUES (1, 'Asha', '9000000001', 100000)");
  const draw = seeded(43);
  const pick = <T>(items: T[]) => items[Math.floor(draw() * items.length)];
  for (let n = 0; n < 80; n++) {
    const lines: BillLine[] = Array.from({ length: 1 + Math.floor(draw() * 4) }, () => {
      const rate = pick(slabs);
      const price = pick([12.5, 13, 33.35, 39.99, 99.9, 399, 1249.75]);
      return {
        product_id: rate + 1,
        product_name: `Item at ${rate}`,
        quantity: 1 + Math.floor(draw() * 3),
        mrp: price,
        selling_price: price,
        discount: draw() < 0.3 ? 1.15 : 0,
        gst_rate: rate,
      };
    });
    const withCustomer = draw() < 0.4;
    const coupon = draw() < 0.3 ? pick([10, 12.35, 50]) : 0;
    const bill = await createBill({
      lines,
      paymentMode: 'UPI',
      customerId: withCustomer ? 1 : null,
      customerName: withCustomer ? 'Asha' : '',
      couponCode: coupon ? 'SAVE' : '',
      couponDiscount: coupon,
      pointsRedeemed: withCustomer && draw() < 0.5 ? 37 : 0,
    });
    const day = String(1 + (n % 31)).padStart(2, '0');
    const state = draw() < 0.25 ? 'Maharashtra' : 'Karnataka';
    await execute('UPDATE bills SET created_at = ?, customer_state = ? WHERE id = ?', [
      `2026-03-${day} 06:00:00`,
      state,
      bill.id,
    ]);
  }
  await execute("UPDATE bills SET status = 'VOID' WHERE id IN (7, 41)");
}, 60_000);

it('files the same taxable value and tax per rate everywhere, with equal CGST and SGST', async () => {
  // The lines themselves, in paise: what every return must say.
  const lines = await queryAll<{ rate: number; total: number; gst: number; home: number }>(
    "SELECT i.gst_rate AS rate, i.total, i.gst_amount AS gst, b.customer_state = 'Karnataka' AS home " +
      "FROM bill_items i JOIN bills b ON b.id = i.bill_id WHERE b.status IS NOT 'VOID'",
  );
  const want = new Map(slabs.map((rate) => [rate, { taxable: 0, gst: 0, home: 0 }]));
  for (const line of lines) {
    const sums = want.get(line.rate)!;
    sums.taxable += paise(line.total);
    sums.gst += paise(line.gst);
    if (line.home) sums.home += paise(line.gst);
  }
  for (const [rate, sums] of want) expect(sums.taxable, `no lines at ${rate} %`).toBeGreaterThan(0);
  // Half of an amount in paise, as twoDecimals halves it: round(x × 100) / 100 in doubles.
  const half = (amount: number) => paise(Math.round((amount / 100 / 2) * 100) / 100);
  const byRate = <T>(rows: T[], rate: (row: T) => number) => new Map(rows.map((row) => [rate(row), row]));

  const document = (await buildGstr1Json(3, 2026, '')) as { b2cs: Record<string, number>[] };
  // One row per rate and place of supply: the other state's bills at its code, with IGST alone.
  const b2cs = new Map<number, Record<string, number>>();
  for (const row of document.b2cs as unknown as Record<string, number | string>[]) {
    expect(['27', '29']).toContain(row.pos);
    expect(row.pos === '27' ? [row.camt, row.samt] : [row.iamt], `tax at ${row.pos}`).toEqual(
      row.pos === '27' ? [0, 0] : [0],
    );
    const sum = b2cs.get(row.rt as number) ?? { txval: 0, iamt: 0, camt: 0, samt: 0 };
    for (const key of Object.keys(sum)) sum[key] += row[key] as number;
    b2cs.set(row.rt as number, sum);
  }
  const returned = byRate((await getGstr3bSummary(3, 2026)).tax_by_rate, (row) => row.rate);
  const summary = await getGSTSummaryForPeriod(march.start, march.end);
  const screen = byRate(summary.breakdown, (row) => row.gst_rate);

  const invoices = csvRows(buildGstr1InvoiceCsv(runReportsCommand('reports.getGstr1InvoiceRows', march))).slice(1);
  const invoiceSums = new Map(slabs.map((rate) => [rate, { taxable: 0, gst: 0 }]));
  for (const cells of invoices) {
    expect(cells[6], `CGST and SGST of ${cells[0]}`).toBe(cells[7]);
    const sums = invoiceSums.get(Number(cells[5]))!;
    sums.taxable += paise(Number(cells[4]));
    sums.gst += paise(Number(cells[9]));
  }

  const table = slabs.map((rate) => {
    const { taxable, gst, home } = want.get(rate)!;
    const filed = b2cs.get(rate)!,
      ret = returned.get(rate)!,
      shown = screen.get(rate)!;
    return {
      rate,
      json: [paise(filed.txval), paise(filed.iamt), paise(filed.camt), paise(filed.samt)],
      returned: [paise(ret.taxable), paise(ret.igst), paise(ret.cgst), paise(ret.sgst)],
      screen: [paise(shown.taxable), paise(shown.gst)],
      invoiceCsv: [invoiceSums.get(rate)!.taxable, invoiceSums.get(rate)!.gst],
      want: { filed: [taxable, gst - home, half(home), half(home)], summed: [taxable, gst] },
    };
  });
  for (const row of table) {
    expect(row.json, `GSTR-1 document at ${row.rate} %`).toEqual(row.want.filed);
    expect(row.returned, `GSTR-3B summary at ${row.rate} %`).toEqual(row.want.filed);
    expect(row.screen, `period summary at ${row.rate} %`).toEqual(row.want.summed);
    expect(row.invoiceCsv, `GSTR-1 CSV at ${row.rate} %`).toEqual(row.want.summed);
  }

  const taxable = (rates: number[]) => rates.reduce((sum, rate) => sum + want.get(rate)!.taxable, 0);
  const taxed = slabs.filter((rate) => rate > 0);
  const tax = taxed.reduce((sum, rate) => sum + want.get(rate)!.gst, 0);
  const threeB = csvRows(buildGstr3bCsv(march.start, march.end, summary, 0));
  const row = (label: string) =>
    threeB
      .find((cells) => cells[0]?.startsWith(label))!
      .slice(1)
      .map(Number)
      .map(paise);
  expect(row('(a)')).toEqual([taxable(taxed), 0, half(tax), half(tax)]);
  expect(row('(c)')).toEqual([taxable([0]), 0, 0, 0]);

  const register = csvRows(await buildGstr1RegisterCsv(3, 2026)).slice(1);
  for (const cells of register) expect(cells[3], `CGST and SGST of ${cells[0]}`).toBe(cells[4]);
  const column = (index: number) => register.reduce((sum, cells) => sum + paise(Number(cells[index])), 0);
  expect([column(2), column(6)]).toEqual([taxable(slabs), tax]);
  // Every amount of the files with two decimals.
  const amounts = [
    ...invoices.flatMap((cells) => [4, 6, 7, 8, 9, 10].map((i) => cells[i])),
    ...register.flatMap((cells) => cells.slice(2, 8)),
  ];
  for (const amount of amounts) expect(amount).toMatch(/^\d+\.\d\d$/);
});
