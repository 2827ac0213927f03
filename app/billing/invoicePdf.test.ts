import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { installTestCanvas } from '../printing/testCanvas';
import {
  generateInvoicePdf,
  type InvoiceBill,
  type InvoiceItem,
  itemName,
  taxBreakdown,
  upiPayLink,
} from './invoicePdf';

interface Word {
  page: number;
  text: string;
  x: number; // left edge, mm
  right: number;
  top: number;
  bottom: number;
}

const folder = mkdtempSync(join(tmpdir(), 'tillwick-invoice-'));
const mm = (points: string) => (Number(points) * 25.4) / 72;

// Every word of the document with its box in millimetres, as poppler reads it.
function words(pdf: Uint8Array, name: string): Word[] {
  const file = join(folder, `${name}.pdf`);
  writeFileSync(file, pdf);
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const found: Word[] = [];
  html.split('<page ').forEach((page, index) => {
    for (const [, x0, y0, x1, y1, text] of page.matchAll(
      /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g,
    )) {
      found.push({ page: index, text, x: mm(x0), top: mm(y0), right: mm(x1), bottom: mm(y1) });
    }
  });
  return found;
}

const find = (all: Word[], text: string) => all.filter((word) => word.text === text);
// A baseline lies inside its word's box, nearer the bottom.
const onBaseline = (word: Word, y: number) => word.top < y && y < word.bottom + 0.1 && word.bottom - y < 1.5;

const line = (position: number, name = `Product ${position}`): InvoiceItem => ({
  product_name: name,
  quantity: 2,
  selling_price: 50,
  discount: 5,
  gst_rate: position % 2 ? 5 : 18,
  gst_amount: (position % 2 ? 0.05 : 0.18) * 90,
  total: 90,
});

const items = Array.from({ length: 40 }, (_, index) => line(index + 1, index === 2 ? 'देसी घी 500 ग्राम' : undefined));

const bill: InvoiceBill = {
  bill_number: 'BILL-00007',
  created_at: '2026-01-05 04:30:00',
  payment_mode: 'CASH',
  customer_name: '',
  gross_amount: 4000,
  total_discount: 475,
  coupon_code: 'TW-ABC234',
  coupon_discount: 50,
  points_discount: 25,
  gst_amount: 414,
  net_amount: 3939.5,
  cash_received: 4000,
  change_amount: 60.5,
  points_earned: 39,
  salesman_name: 'Ravi',
};

beforeAll(async () => {
  await loadCoreForTests();
  installTestCanvas();
});
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('upi_id', 'green mart@upi')");
});
afterAll(() => rmSync(folder, { recursive: true, force: true }));

// Each builds a real PDF with its embedded font and has poppler read it back: about a second
// for the longest on an idle machine, so the limit leaves room for a machine several times slower.
describe('generateInvoicePdf', { timeout: 30_000 }, () => {
  it('lays out 40 lines over two pages and draws nothing below the bottom margin', async () => {
    const all = words(await generateInvoicePdf(bill, items), 'long');
    expect(onBaseline(find(all, 'TAX')[0], 29)).toBe(true);
    expect(onBaseline(find(all, 'BILL-00007')[0], 38)).toBe(true);
    const titles = find(all, 'Qty');
    expect(titles.map((word) => word.page)).toEqual([1, 2]);
    expect(onBaseline(titles[0], 59)).toBe(true);
    expect(onBaseline(titles[1], 20)).toBe(true);
    // Row n's first cell is its position, centred on x 15.
    const row = (n: number) =>
      all.find((word) => word.text === String(n) && Math.abs((word.x + word.right) / 2 - 15) < 1)!;
    expect([row(1).page, onBaseline(row(1), 64)]).toEqual([1, true]);
    expect([row(29).page, onBaseline(row(29), 64 + 28 * 6)]).toEqual([1, true]);
    expect([row(30).page, onBaseline(row(30), 25)]).toEqual([2, true]);
    expect(all.every((word) => word.bottom <= 283)).toBe(true);
    expect(all.map((word) => word.text)).toEqual(expect.arrayContaining(['देसी', 'घी', 'ग्राम']));
    const labels = ['Discount', '(TW-ABC234)', 'Disc.', 'Tendered:', 'Change:', 'Salesperson:'];
    for (const label of labels) expect(find(all, label), label).toHaveLength(1);
    // Item discount 475 − 50 − 25; the totals' values end at x 195.
    const discount = find(all, '-Rs.400')[0];
    expect(discount.right).toBeCloseTo(195, 0);
  });

  it('shows the item discount only above half a paisa, and no tendered or change for a card', async () => {
    const card = { ...bill, payment_mode: 'CARD' as const, total_discount: 75.004 };
    const all = words(await generateInvoicePdf(card, items.slice(0, 3)), 'card');
    const texts = all.map((word) => word.text);
    expect(texts).not.toContain('Tendered:');
    expect(texts).not.toContain('Change:');
    expect(texts).not.toContain('Discount');
    expect(texts).toContain('CARD');
  });

  it('splits the GST into equal halves and shows the GST line with paise', async () => {
    // 133 at 15 %: 19.95 of GST, whose halves are 9.98 each.
    const taxed = {
      ...line(1),
      quantity: 1,
      selling_price: 133,
      discount: 0,
      gst_rate: 15,
      gst_amount: 19.95,
      total: 133,
    };
    const plainBill = { ...bill, coupon_code: '', coupon_discount: 0, points_discount: 0, total_discount: 0 };
    const all = words(
      await generateInvoicePdf({ ...plainBill, gst_amount: 19.95, net_amount: 152.95 }, [taxed]),
      'gst',
    );
    const texts = all.map((word) => word.text);
    expect(texts).toContain('+Rs.19.95');
    // The breakdown's row: the second 15% on the page, after the item row's.
    const rate = find(all, '15%')[1];
    const row = all.filter((word) => Math.abs(word.top - rate.top) < 1);
    expect(row.map((word) => word.text)).toEqual(['15%', 'Rs.133.00', 'Rs.9.98', 'Rs.9.98', 'Rs.19.95']);
  });

  it('keeps a wide Qty and Rate apart within their columns, and a narrow one at its place', async () => {
    const wide = (product_name: string, quantity: number, price: number): InvoiceItem => ({
      product_name,
      quantity,
      selling_price: price,
      discount: 0,
      gst_rate: 0,
      gst_amount: 0,
      total: quantity * price,
    });
    const rows = [wide('Alpha', 10, 12_999.99), wide('Bravo', 10_000_000, 999_999_999.99), wide('Charlie', 2, 50)];
    const all = words(await generateInvoicePdf(bill, rows), 'wide');
    const onRow = (name: string) => {
      const label = find(all, name)[0];
      return all.filter((word) => Math.abs(word.bottom - label.bottom) < 0.6);
    };
    const cells = (name: string, quantity: string, rate: string) => {
      const row = onRow(name);
      return [find(row, quantity)[0], find(row, rate)[0]];
    };
    for (const [name, quantity, rate] of [
      ['Alpha', '10', '12999.99'],
      ['Bravo', '10000000', '999999999.99'],
    ]) {
      const [qty, price] = cells(name, quantity, rate);
      expect(qty, `${name}: Qty ${quantity} as a word of its own`).toBeDefined();
      expect(price, `${name}: Rate ${rate} as a word of its own`).toBeDefined();
      expect(qty.right, name).toBeLessThan(price.x);
      // Each within its column: Qty from 77 to 86 mm, Rate from 87 to 100 mm (poppler's boxes of
      // a shrunk figure reach a little past its advance, well short of the next column).
      expect([qty.x >= 76.7, qty.right <= 86.3, price.x >= 86.7, price.right <= 100.3], name).toEqual([
        true,
        true,
        true,
        true,
      ]);
    }
    // Figures that fit keep their places: Qty centred on 83 mm, Rate ending at 95 mm.
    const [qty, price] = cells('Charlie', '2', '50');
    expect((qty.x + qty.right) / 2).toBeCloseTo(83, 0);
    expect(price.right).toBeCloseTo(95, 0);
  });

  it('puts the UPI code 40 mm wide on the page, or leaves it out without a UPI id', async () => {
    const images = (pdf: Uint8Array, name: string) => {
      const file = join(folder, `${name}.pdf`);
      writeFileSync(file, pdf);
      return execFileSync('pdfimages', ['-list', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
        .trim()
        .split('\n')
        .slice(2)
        .map((row) => row.trim().split(/\s+/));
    };
    const withCode = images(await generateInvoicePdf(bill, items.slice(0, 3)), 'upi');
    expect(withCode).toHaveLength(1);
    expect(withCode[0].slice(3, 5)).toEqual(['120', '120']);
    await execute("UPDATE settings SET value = '' WHERE key = 'upi_id'");
    const pdf = await generateInvoicePdf(bill, items.slice(0, 3));
    expect(images(pdf, 'no-upi')).toHaveLength(0);
    expect(words(pdf, 'no-upi').map((word) => word.text)).not.toContain('Scan');
  });
});

describe('invoice parts', () => {
  it.each([
    ['green mart@upi', 'HVQ Green Mart', 99.5, 'upi://pay?pa=green%20mart%40upi&pn=HVQ%20Green%20Mart&am=99.50&cu=INR'],
    ['shop@okbank', 'A&B', 443.95, 'upi://pay?pa=shop%40okbank&pn=A%26B&am=443.95&cu=INR'],
    ['shop@okbank', 'A&B', 1000, 'upi://pay?pa=shop%40okbank&pn=A%26B&am=1000.00&cu=INR'],
  ])('pays %s at %s %d', (upi, store, amount, link) => expect(upiPayLink(upi, store, amount)).toBe(link));

  it('cuts names longer than 30 characters', () => {
    expect(itemName('x'.repeat(30))).toBe('x'.repeat(30));
    expect(itemName('y'.repeat(31))).toBe('y'.repeat(28) + '..');
  });

  it('orders the tax rows by whole rates, then the others as they occur', () => {
    const at = (gst_rate: number, total = 100) => ({
      ...line(1),
      gst_rate,
      total,
      gst_amount: (total * gst_rate) / 100,
    });
    const rows = taxBreakdown([at(18), at(2.5), at(5), at(12), at(0), at(18, 50), at(0.25)]);
    expect(rows.map((row) => [row.rate, row.taxable, row.gst])).toEqual([
      [0, 100, 0],
      [5, 100, 5],
      [12, 100, 12],
      [18, 150, 27],
      [2.5, 100, 2.5],
      [0.25, 100, 0.25],
    ]);
  });
});
