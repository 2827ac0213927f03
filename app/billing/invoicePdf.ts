// The A4 tax invoice of a saved bill, drawn with jsPDF in millimetres from the top left; a y is
// a text baseline. Every block checks for room first, so nothing runs past the bottom margin.
import type { jsPDF } from 'jspdf';
import QRCode from 'qrcode';
import { queryOne } from '../database/query';
import type { Bill, BillItem } from '../database/records';
import { rupeeDecimals } from '../core/formatRupees';
import { convertForDisplay, CurrencyStore, currencyReportHeader, formatCurrencyForPdf } from '../frame/CurrencyStore';
import { dateOfStored } from '../frame/localTime';
import { splitGst } from '../core/gstHalves';
import { drawText, embedUnicodeFont, needsUnicodeFont, textWidth, type TextStyle } from './pdfText';

export type InvoiceBill = Pick<
  Bill,
  | 'bill_number'
  | 'created_at'
  | 'payment_mode'
  | 'customer_name'
  | 'gross_amount'
  | 'total_discount'
  | 'coupon_code'
  | 'coupon_discount'
  | 'points_discount'
  | 'gst_amount'
  | 'net_amount'
  | 'cash_received'
  | 'change_amount'
  | 'points_earned'
  | 'salesman_name'
>;
export type InvoiceItem = Pick<
  BillItem,
  'product_name' | 'quantity' | 'selling_price' | 'discount' | 'gst_rate' | 'gst_amount' | 'total'
>;

const margin = 15;
const bottom = 297 - margin;
const continuationTop = 20;

interface Column {
  title: string;
  x: number;
  align: TextStyle['align'];
  // The span the column's text may take, from its left to its right neighbour.
  room: [number, number];
  cell(item: InvoiceItem, position: number): string;
}

// A table figure: rupees with paise keep them, as every amount does while conversion is off.
function plain(amount: number, decimals: number): string {
  const shown = convertForDisplay(amount);
  return shown.toFixed(CurrencyStore.getState().enabled ? decimals : rupeeDecimals(shown, decimals));
}

export const itemName = (name: string) => (name.length > 30 ? name.slice(0, 28) + '..' : name);

const columns: Column[] = [
  { title: '#', x: 15, align: 'center', room: [10, 22], cell: (_, position) => String(position) },
  { title: 'Item', x: 23, align: 'left', room: [23, 76], cell: (item) => itemName(item.product_name) },
  { title: 'Qty', x: 83, align: 'center', room: [77, 86], cell: (item) => String(item.quantity) },
  { title: 'Rate', x: 95, align: 'right', room: [87, 100], cell: (item) => plain(item.selling_price, 0) },
  { title: 'Disc', x: 113, align: 'right', room: [101, 117], cell: (item) => plain(item.discount, 0) },
  { title: 'GST%', x: 125, align: 'center', room: [118, 131], cell: (item) => `${item.gst_rate}%` },
  { title: 'GST Amt', x: 143, align: 'right', room: [132, 150], cell: (item) => plain(item.gst_amount, 2) },
  { title: 'Total', x: 167, align: 'right', room: [151, 210 - margin], cell: (item) => plain(item.total, 0) },
];

export function upiPayLink(upiId: string, storeName: string, netAmount: number): string {
  const encode = encodeURIComponent;
  // The payable to the paisa: a whole-rupee amount would ask for less or more than the bill.
  const amount = (Math.round(netAmount * 100) / 100).toFixed(2);
  return `upi://pay?pa=${encode(upiId)}&pn=${encode(storeName)}&am=${amount}&cu=INR`;
}

export interface TaxRow {
  rate: number;
  taxable: number;
  gst: number;
}

// Whole-number rates in ascending order, then the others as they first occur.
export function taxBreakdown(items: InvoiceItem[]): TaxRow[] {
  const rows = new Map<number, TaxRow>();
  for (const item of items) {
    const row = rows.get(item.gst_rate) ?? { rate: item.gst_rate, taxable: 0, gst: 0 };
    row.taxable += item.total;
    row.gst += item.gst_amount;
    rows.set(item.gst_rate, row);
  }
  const all = [...rows.values()];
  const whole = all.filter((row) => Number.isInteger(row.rate)).sort((a, b) => a.rate - b.rate);
  return [...whole, ...all.filter((row) => !Number.isInteger(row.rate))];
}

// The local date of a stored UTC stamp, as en-IN writes numeric dates (5/1/2026).
export function invoiceDate(createdAt: string): string {
  const at = dateOfStored(createdAt);
  return Number.isNaN(at.getTime()) ? createdAt : at.toLocaleDateString('en-IN');
}

async function readSetting(key: string): Promise<string | undefined> {
  const row = await queryOne<{ value: string | null }>('SELECT value FROM settings WHERE key = ?', [key]);
  return row?.value ?? undefined;
}

async function upiCode(link: string): Promise<string | undefined> {
  try {
    return await QRCode.toDataURL(link, {
      errorCorrectionLevel: 'M',
      margin: 2,
      width: 120,
      color: { dark: '#000000', light: '#ffffff' },
    });
  } catch {
    return undefined; // the document goes on without its payment code
  }
}

class InvoicePage {
  y = 0;
  constructor(readonly doc: jsPDF) {}

  text(text: string, x: number, style: TextStyle, y = this.y) {
    drawText(this.doc, text, x, y, style);
  }
  // A table cell at its column's place; one too wide for it there moves within the column's
  // room, and one wider than the room is drawn smaller, so that neighbours never overprint.
  cell(text: string, column: Column, style: TextStyle) {
    const [low, high] = column.room;
    const width = textWidth(this.doc, text, style);
    const placed =
      column.align === 'right' ? column.x - width : column.align === 'center' ? column.x - width / 2 : column.x;
    if (placed >= low && placed + width <= high) return this.text(text, column.x, style);
    if (width <= high - low)
      return this.text(text, Math.min(Math.max(placed, low), high - width), { ...style, align: 'left' });
    this.text(text, low, { ...style, size: (style.size * (high - low)) / width, align: 'left' });
  }
  rule(y = this.y) {
    this.doc.setDrawColor(200, 200, 200);
    this.doc.line(margin, y, 210 - margin, y);
  }
  // A block of `height` that does not fit above the bottom margin starts a new page.
  room(height: number) {
    if (this.y + height > bottom) this.newPage();
  }
  newPage() {
    this.doc.addPage();
    this.y = continuationTop;
  }
}

export async function generateInvoicePdf(bill: InvoiceBill, items: InvoiceItem[]): Promise<Uint8Array> {
  const storeName = (await readSetting('store_name')) ?? 'HVQ Tillwick';
  const address = (await readSetting('store_address')) ?? '';
  const gstin = (await readSetting('gstin')) ?? '';
  const upiId = (await readSetting('upi_id')) ?? '';
  const { jsPDF } = await import('jspdf');
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4' });
  const currencyLines = currencyReportHeader().join(' · ');
  const texts = [
    storeName,
    address,
    gstin,
    upiId,
    bill.customer_name,
    bill.salesman_name,
    bill.coupon_code,
    currencyLines,
  ];
  if (needsUnicodeFont([...texts, ...items.map((item) => item.product_name)])) await embedUnicodeFont(doc);
  doc.setTextColor(0, 0, 0);
  const page = new InvoicePage(doc);

  // Store header
  page.text(storeName || 'Store', 105, { size: 22, bold: true, align: 'center' }, 15);
  page.y = 25;
  if (address) {
    page.text(address, 105, { size: 9, align: 'center' });
    page.y += 6;
  }
  if (gstin) {
    page.text(`GSTIN: ${gstin}`, 105, { size: 9, align: 'center' });
    page.y += 6;
  }
  page.y += 4;

  // Invoice header
  page.text('TAX INVOICE', 105, { size: 14, bold: true, align: 'center' });
  page.y += 9;
  page.text('Bill No:', 15, { size: 9, bold: true });
  page.text(bill.bill_number, 31, { size: 9 });
  page.text('Date:', 95, { size: 9, bold: true });
  page.text(invoiceDate(bill.created_at), 107, { size: 9 });
  if (bill.payment_mode) {
    page.text('Payment:', 155, { size: 9, bold: true });
    page.text(bill.payment_mode, 171, { size: 9 });
  }
  page.y += 7;
  if (bill.customer_name) {
    page.text('Customer:', 15, { size: 9, bold: true });
    page.text(bill.customer_name, 33, { size: 9 });
    page.y += 6;
  }
  page.y += 5;
  page.rule();
  page.y += 3;

  // Items
  const rowsPerPage = Math.floor((297 - margin - page.y - 50) / 6);
  page.text('Items', 15, { size: 9, bold: true });
  page.y += 6;
  const tableHeader = () => {
    doc.setFillColor(225, 225, 225);
    doc.setDrawColor(200, 200, 200);
    doc.rect(margin, page.y - 4, 180, 8, 'FD');
    for (const column of columns) page.text(column.title, column.x, { size: 8, bold: true, align: column.align });
    page.y += 5;
  };
  tableHeader();
  items.forEach((item, index) => {
    if (index > 0 && index % rowsPerPage === 0) {
      page.newPage();
      tableHeader();
    }
    for (const column of columns) page.cell(column.cell(item, index + 1), column, { size: 8, align: column.align });
    page.y += 6;
  });

  // Totals
  const itemDiscount = bill.total_discount - bill.coupon_discount - bill.points_discount;
  const totals: [string, string][] = [['Gross Total', formatCurrencyForPdf(bill.gross_amount)]];
  if (itemDiscount > 0.005) totals.push(['Item Discount', '-' + formatCurrencyForPdf(itemDiscount)]);
  if (bill.coupon_code) totals.push([`Coupon (${bill.coupon_code})`, '-' + formatCurrencyForPdf(bill.coupon_discount)]);
  if (bill.points_discount > 0) totals.push(['Points Disc.', '-' + formatCurrencyForPdf(bill.points_discount)]);
  if (bill.gst_amount > 0) totals.push(['GST', '+' + formatCurrencyForPdf(bill.gst_amount, { legacyDecimals: 2 })]);
  page.room(4 + totals.length * 5 + 2);
  page.rule();
  page.y += 4;
  for (const [label, value] of totals) {
    page.text(label, 115, { size: 9 });
    page.text(value, 195, { size: 9, align: 'right' });
    page.y += 5;
  }
  page.rule(page.y - 2);
  page.y += 2;
  page.text('Net Payable', 115, { size: 11, bold: true });
  page.text(formatCurrencyForPdf(bill.net_amount), 195, { size: 11, bold: true, align: 'right' });
  page.y += 7;

  // Tax breakdown
  const breakdown = taxBreakdown(items);
  page.y += 3;
  page.room(4 + 6 + 5 + breakdown.length * 5);
  page.rule();
  page.y += 4;
  page.text('Tax Breakdown', 15, { size: 9, bold: true });
  page.y += 6;
  for (const [title, x, align] of [
    ['GST Rate', 15, 'left'],
    ['Taxable Val', 55, 'right'],
    ['CGST (½)', 85, 'right'],
    ['SGST (½)', 115, 'right'],
    ['Total GST', 145, 'right'],
  ] as const) {
    page.text(title, x, { size: 8, bold: true, align });
  }
  page.y += 5;
  const taxMoney = (amount: number) => formatCurrencyForPdf(amount, { legacyDecimals: 2 });
  for (const row of breakdown) {
    const { cgst, sgst } = splitGst(row.gst);
    page.text(`${row.rate}%`, 15, { size: 8 });
    page.text(taxMoney(row.taxable), 55, { size: 8, align: 'right' });
    page.text(taxMoney(cgst), 85, { size: 8, align: 'right' });
    page.text(taxMoney(sgst), 115, { size: 8, align: 'right' });
    page.text(taxMoney(row.gst), 145, { size: 8, align: 'right' });
    page.y += 5;
  }

  // Payment
  const paymentLines = 1 + (bill.points_earned > 0 ? 1 : 0) + (bill.salesman_name ? 1 : 0);
  page.y += 3;
  page.room(4 + paymentLines * 5);
  page.rule();
  page.y += 4;
  page.text(`Payment Mode: ${bill.payment_mode}`, 15, { size: 8 });
  if (bill.payment_mode === 'CASH' && bill.cash_received > 0) {
    page.text(`Tendered: ${formatCurrencyForPdf(bill.cash_received)}`, 85, { size: 8 });
    page.text(`Change: ${formatCurrencyForPdf(bill.change_amount)}`, 155, { size: 8 });
  }
  page.y += 5;
  if (bill.points_earned > 0) {
    page.text(`Points Earned: ${bill.points_earned}`, 15, { size: 8 });
    page.y += 5;
  }
  if (bill.salesman_name) {
    page.text(`Salesperson: ${bill.salesman_name}`, 15, { size: 8 });
    page.y += 5;
  }

  // UPI payment code
  const code = upiId ? await upiCode(upiPayLink(upiId, storeName, bill.net_amount)) : undefined;
  if (code) {
    page.room(50);
    doc.addImage(code, 'PNG', 85, page.y, 40, 40);
    page.y += 43;
    page.text('Scan to Pay via UPI', 105, { size: 7, align: 'center' });
    page.y += 4;
    page.text(`UPI ID: ${upiId}`, 105, { size: 6, align: 'center' });
    page.y += 5;
  }

  // Footer, at fixed places on the last page
  page.room(15);
  page.rule(267);
  page.text('This is a computer-generated invoice.', 105, { size: 8, align: 'center' }, 274);
  page.text('Thank you for your business!', 105, { size: 8, align: 'center' }, 279);
  if (currencyLines) page.text(currencyLines, 105, { size: 6, align: 'center' }, 284);

  return new Uint8Array(doc.output('arraybuffer'));
}

export async function downloadInvoicePdf(bill: InvoiceBill, items: InvoiceItem[]): Promise<void> {
  const bytes = await generateInvoicePdf(bill, items);
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/pdf' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = `Invoice-${bill.bill_number}.pdf`;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
