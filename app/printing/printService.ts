// Receipts and shelf labels: each page is built from the current settings and handed over at once.
import type { BarcodeFormat } from '../catalogue/barcodes';
import { buildLabelHtml, type LabelProduct } from './labelPage';
import { sendToPrinter } from './printHandOff';
import { buildReceiptHtml, type ReceiptBill } from './receiptPage';

export type { LabelProduct, ReceiptBill };

// Fails only when the page cannot be built; completes as soon as the page is handed over.
export async function printReceipt(bill: ReceiptBill): Promise<void> {
  void sendToPrinter(buildReceiptHtml(bill));
}

// The hand-over: true once the host has the page, false when that failed (already shown).
export function printLabel(product: LabelProduct, format: BarcodeFormat | string = 'CODE128'): Promise<boolean> {
  return sendToPrinter(buildLabelHtml(product, format));
}

export const printService = { printLabel, printReceipt };
