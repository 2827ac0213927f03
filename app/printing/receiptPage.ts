// The 80 mm receipt of a saved bill as one self-contained HTML page.
import type { Bill, BillItem } from '../database/records';
import { formatCurrency } from '../frame/CurrencyStore';
import { escapeHtml } from './htmlText';
import { printedStoreName, setting } from './printSettings';

// A cart line or a saved line: a line without `total` prints (price − discount) × quantity.
export interface ReceiptLine {
  product_name: string;
  quantity: number;
  selling_price: number;
  discount?: number;
  total?: number;
}

export type ReceiptBill = Partial<Omit<Bill, 'id'>> & { items?: (ReceiptLine | BillItem)[] };

export function lineAmount(line: ReceiptLine): number {
  if (line.total !== undefined && line.total !== null) return line.total;
  return (line.selling_price - (line.discount ?? 0)) * line.quantity;
}

const style = `@page { margin: 0; size: 80mm auto; }
* { margin: 0; padding: 0; box-sizing: border-box; }
body { font-family: 'Courier New', Courier, monospace; width: 80mm; padding: 4mm; font-size: 12px; color: #000; background: #fff; }
.center { text-align: center; }
.bold { font-weight: bold; }
.divider { border-bottom: 1px dashed #000; margin: 5px 0; }
table { width: 100%; border-collapse: collapse; margin: 10px 0; }
th { border-bottom: 1px dashed #000; padding-bottom: 4px; }
td, th { padding: 2px 0; }
.total-row { font-size: 14px; border-top: 1px dashed #000; padding-top: 5px; }`;

export function buildReceiptHtml(bill: ReceiptBill, now = new Date()): string {
  const rows = (bill.items ?? [])
    .map(
      (line) => `<tr>
<td style="text-align: left;">${escapeHtml(line.product_name)}</td>
<td style="text-align: center;">${escapeHtml(line.quantity)} ${line.quantity === 1 ? 'unit' : 'units'}</td>
<td style="text-align: right;">${escapeHtml(formatCurrency(lineAmount(line)))}</td>
</tr>`,
    )
    .join('\n');
  const customer = bill.customer_name ? `<div>Customer: ${escapeHtml(bill.customer_name)}</div>\n` : '';
  return `<!DOCTYPE html>
<html>
<head>
<meta charset="UTF-8">
<style>
${style}
</style>
</head>
<body>
<div class="center bold" style="font-size: 16px;">${escapeHtml(printedStoreName().toUpperCase())}</div>
<div class="center">${escapeHtml(setting('store_address'))}</div>
<div class="center">Phone: ${escapeHtml(setting('store_phone'))}</div>
<div class="divider"></div>
<div>Bill No: ${escapeHtml(bill.bill_number || 'INV-0001')}</div>
<div>Date: ${escapeHtml(now.toLocaleString())}</div>
${customer}<table>
<thead><tr><th style="text-align: left;">Item</th><th style="text-align: center;">Qty</th><th style="text-align: right;">Price</th></tr></thead>
<tbody>
${rows}
</tbody>
</table>
<div class="total-row"><span class="bold">Net Total:</span><span class="bold" style="float: right;">${escapeHtml(formatCurrency(bill.net_amount || 0))}</span></div>
<div class="divider"></div>
<div class="center bold">Thank You for Shopping!</div>
<div class="center">Visit Again</div>
</body>
</html>`;
}
