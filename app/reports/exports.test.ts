// The reports' files of a fixture January in India, written from the real core's rows and
// compared with the files kept in testdata/.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { getGSTSummaryForPeriod } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import * as toast from '../frame/toast';
import { addExpense } from '../operations/expensesService';
import { buildBillAuditCsv, runBillAudit } from './auditService';
import { asIs, csvText } from '../frame/csvText';
import { buildHsnCsv } from './gstService';
import { buildSalesHistoryCsv } from '../settings/dataMaintenance';
import { exportDailyTextSummary, exportGstr1InvoiceCsv, exportGstr3bCsv } from './exportMenu';

process.env.TZ = 'Asia/Kolkata';

const expected = (name: string) => readFileSync(join(__dirname, 'testdata', name), 'utf8');
const january = { start: '2026-01-01', end: '2026-01-31' };

// What the page handed to the download, as bytes, with the file's name and type.
function captureDownloads() {
  const files: { name: string; type: string; bytes: Promise<Uint8Array> }[] = [];
  let blob: Blob | undefined;
  vi.spyOn(URL, 'createObjectURL').mockImplementation((made) => {
    blob = made as Blob;
    return 'blob:x';
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    files.push({ name: this.download, type: blob!.type, bytes: blob!.arrayBuffer().then((b) => new Uint8Array(b)) });
  });
  return files;
}
const text = (bytes: Uint8Array) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
const bom = '\ufeff';

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await execute("INSERT INTO salesmen (id, name) VALUES (1, 'Ravi')");
  // [number, gross, discount, gst, net, change, salesman, status, created (UTC), voided (UTC)]
  const bills: [string, number, number, number, number, number, number | null, string, string, string | null][] = [
    ['B-1', 100, 0, 5, 105, 0, 1, 'COMPLETED', '2026-01-04 18:30:00', null], // 5 Jan 00:00
    ['B-2', 330, 10, 42.5, 362.5, 0, 1, 'COMPLETED', '2026-01-10 06:00:00', null], // 5 % and 18 %, a coupon of 10
    ['B-"3", north', 50, 0, 0, 50, 0, 1, 'COMPLETED', '2026-01-12 06:00:00', null],
    ['B-4', 1000, 450, 0, 550, 0, null, 'VOID', '2026-01-20 06:00:00', '2026-01-20 06:10:00'],
    ['B-5', 2345.5, 0, 117.28, 2462.78, 0, 1, 'COMPLETED', '2026-01-31 18:29:00', null], // 31 Jan 23:59
    ['B-6', 100, 0, 18, 118, 0, 1, 'COMPLETED', '2026-01-31 18:30:00', null], // 1 Feb 00:00
  ];
  for (const bill of bills)
    await execute(
      'INSERT INTO bills (bill_number, gross_amount, total_discount, gst_amount, net_amount, change_amount, ' +
        'salesman_id, status, created_at, voided_at, salesman_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' +
        "CASE WHEN ?7 IS NULL THEN '' ELSE 'Ravi' END)",
      bill,
    );
  // Today's product of the text summary on 5 January, and one product low on stock.
  await execute(
    'INSERT INTO bill_items (bill_id, product_id, product_name, quantity, total, gst_rate, gst_amount) ' +
      'SELECT 1, MIN(id), \'Soap "Pure", 100g\', 2, 100, 5, 5 FROM products',
  );
  // The other bills' lines: [bill, total, GST %, GST].
  for (const [bill, total, rate, gst] of [
    [2, 130, 5, 6.5],
    [2, 200, 18, 36],
    [3, 50, 0, 0],
    [4, 1000, 0, 0],
    [5, 2345.5, 5, 117.28],
    [6, 100, 18, 18],
  ])
    await execute(
      'INSERT INTO bill_items (bill_id, product_id, product_name, quantity, total, gst_rate, gst_amount) ' +
        "SELECT ?, MIN(id), 'Rice', 1, ?, ?, ? FROM products",
      [bill, total, rate, gst],
    );
  await execute('UPDATE products SET stock_quantity = 100');
  await execute('UPDATE products SET stock_quantity = 2 WHERE id = (SELECT MIN(id) FROM products)');
  for (const [category, amount] of [
    ['Marketing', 590],
    ['Miscellaneous', 1050],
    ['MARKETING', 1180],
    ['Rent', 9000],
  ] as const)
    await addExpense({ amount, category, date: '2026-01-15' });
});
afterEach(() => vi.restoreAllMocks());

// An exported file read back as a spreadsheet program reads it.
function readByPython(text: string): string[][] {
  const script = 'import csv, io, json, sys; print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.read())))))';
  return JSON.parse(execFileSync('python3', ['-c', script], { input: text.replace(/^\ufeff/, ''), encoding: 'utf8' }));
}

describe('the CSV writer', () => {
  it('quotes stored text and keeps it from being a formula; figures and headings go as they are', () => {
    expect(csvText([[asIs('Name'), 'Tea "Gold", 250g', '=1+1'], [], [asIs('-7.50'), '-x', '']])).toBe(
      'Name,"Tea ""Gold"", 250g","\'=1+1"\n\n-7.50,"\'-x",""',
    );
    expect(csvText([[asIs('-7.50'), '@x']], { quoteAsIs: true })).toBe('"-7.50","\'@x"');
    // Behind blanks, and after a tab or a carriage return, a spreadsheet still reads a formula.
    expect(csvText([['  =1+1', '\t=1+1', '\r=1+1', '\tplain', ' 5 kg', '']])).toBe(
      '"\'  =1+1","\'\t=1+1","\'\r=1+1","\'\tplain"," 5 kg",""',
    );
  });

  it('writes names that read as formulas, and a unit holding a comma, as the text they are', async () => {
    const names = [
      '=2+3',
      '@SUM(A1)',
      '+1',
      '-x',
      '=HYPERLINK("http://example.in","open")',
      ' =1+1',
      '\t=1+1',
      '\r=1+1',
    ];
    for (const [i, name] of names.entries()) {
      await execute("INSERT INTO products (name, hsn_code, uom) VALUES (?, '6109', 'PC,EXTRA')", [name]);
      await execute(
        'INSERT INTO bill_items (bill_id, product_id, product_name, quantity, total) SELECT 1, MAX(id), ?, 1, 10 FROM products',
        [name],
      );
      // Bills 2 to 6 carry the first five as their salesman's name.
      if (i < 5) await execute('UPDATE bills SET salesman_name = ? WHERE id = ?', [name, i + 2]);
    }
    const hsn = readByPython(await buildHsnCsv(january.start, january.end));
    const sales = readByPython((await buildSalesHistoryCsv())!);
    for (const name of names) {
      const row = hsn.find((cells) => cells[1] === `'${name}`);
      expect(row, name).toEqual([
        '6109',
        `'${name}`,
        '0%',
        'PC,EXTRA',
        '1',
        '10.00',
        '0.00',
        '0.00',
        '0.00',
        '0.00',
        '10.00',
      ]);
      if (names.indexOf(name) < 5)
        expect(
          sales.filter((cells) => cells[3] === `'${name}`),
          name,
        ).toHaveLength(1);
    }
    for (const cell of [...hsn, ...sales].flat()) expect(cell).not.toMatch(/^[\t\r]|^ *[=+@]|^ *-\D/);
  }, 60_000); // two runs of Python, on a busy machine
});

describe('the export menu', () => {
  it('writes the GSTR-1 invoice list of the non-void bills with the byte-order mark', async () => {
    const files = captureDownloads();
    const shown = vi.spyOn(toast, 'showToast');
    await exportGstr1InvoiceCsv(january);
    expect(files.map(({ name, type }) => [name, type])).toEqual([
      ['Tillwick_GSTR1_2026-01-01_to_2026-01-31.csv', 'text/csv;charset=utf-8;'],
    ]);
    expect(text(await files[0].bytes)).toBe(bom + expected('gstr1_invoices_2026_01.csv'));
    expect(shown).toHaveBeenCalledWith('GSTR-1 dynamic CSV generated successfully', 'success');
  });

  it('writes nothing for a period of void bills only', async () => {
    const files = captureDownloads();
    const shown = vi.spyOn(toast, 'showToast');
    await exportGstr1InvoiceCsv({ start: '2026-01-20', end: '2026-01-20' });
    expect(files).toEqual([]);
    expect(shown).toHaveBeenCalledWith('No completed invoices in this period', 'info');
  });

  it('writes the GSTR-3B summary with the credit estimated from the expenses', async () => {
    const files = captureDownloads();
    const shown = vi.spyOn(toast, 'showToast');
    await exportGstr3bCsv(january, null);
    expect(shown).toHaveBeenLastCalledWith('No GST summary loaded', 'info');
    await exportGstr3bCsv(january, await getGSTSummaryForPeriod(january.start, january.end));
    expect(files.map(({ name }) => name)).toEqual(['Tillwick_GSTR3B_2026-01-01_to_2026-01-31.csv']);
    expect(text(await files[0].bytes)).toBe(bom + expected('gstr3b_2026_01.csv'));
    expect(shown).toHaveBeenLastCalledWith('GSTR-3B CSV summary generated successfully', 'success');
  });

  it('never writes a negative net payable when the credit passes the output tax', async () => {
    const files = captureDownloads();
    await addExpense({ amount: 100000, category: 'Marketing', date: '2026-01-16' });
    await exportGstr3bCsv(january, await getGSTSummaryForPeriod(january.start, january.end));
    const lines = text(await files[0].bytes).split('\n');
    expect(lines.slice(-2)).toEqual(['"CGST Tax Net Payable","0.00"', '"SGST Tax Net Payable","0.00"']);
  });

  it("saves today's text summary under the period's end date", async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-01-05T12:00:00+05:30'));
    try {
      const files = captureDownloads();
      const shown = vi.spyOn(toast, 'showToast');
      expect(await exportDailyTextSummary({ start: '2025-12-01', end: '2025-12-31' })).toBe(true);
      expect(files.map(({ name, type }) => [name, type])).toEqual([['Tillwick-Report-2025-12-31.txt', 'text/plain']]);
      // Today's bill B-1, though the period was December.
      expect(text(await files[0].bytes)).toBe(expected('daily_2026_01_05.txt'));
      expect(shown).toHaveBeenCalledWith('Report exported to text', 'success');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the audit log', () => {
  it("writes the period's flags with the detail quoted and local minutes", async () => {
    expect(buildBillAuditCsv(await runBillAudit(january.start, january.end))).toBe(expected('audit_2026_01.csv'));
  });
});
