// A page for the desktop host's print test: once the host's bridge is there it prints a receipt
// as the register would, then two more in a row and a label batch, and says on the log when each
// was answered and what the toasts said (ms since the page started).
import { isDesktopHost } from '../../app/core/host';
import { subscribeToToasts } from '../../app/frame/toast';
import { printBatch } from '../../app/printing/BulkLabelPrintPage';
import { LabelSettingsStore } from '../../app/printing/LabelSettingsStore';
import { sendToPrinter } from '../../app/printing/printHandOff';
import { printReceipt } from '../../app/printing/printService';
import { buildReceiptHtml } from '../../app/printing/receiptPage';

const bill = {
  bill_number: 'BILL-00077',
  customer_name: 'Asha',
  net_amount: 105,
  items: [{ product_name: 'Tea <script>alert(1)</script>', quantity: 1, selling_price: 105, discount: 0 }],
};

const since = () => Math.round(performance.now());

async function printInTurn() {
  await printReceipt(bill);
  console.log('[e2e] receipt handed over');
  const answered = (which: string) => (handed: boolean) =>
    console.log(`[e2e] ${which} answered ${handed} at ${since()}`);
  await Promise.all([
    sendToPrinter(buildReceiptHtml({ ...bill, bill_number: 'BILL-00078' })).then(answered('second receipt')),
    sendToPrinter(buildReceiptHtml({ ...bill, bill_number: 'BILL-00079' })).then(answered('third receipt')),
  ]);
  LabelSettingsStore.setState({
    printQueue: [
      {
        productId: 1,
        name: 'Pen onclick=blue <b>bold</b>',
        barcode: 'PEN1',
        sku: null,
        quantity: 2,
        selling_price: 10,
      },
      { productId: 2, name: 'Ink', barcode: 'INK1', sku: null, quantity: 1, selling_price: 20 },
    ],
  });
  await printBatch();
  console.log(`[e2e] batch ended at ${since()}`);
}

if (isDesktopHost()) {
  subscribeToToasts((toast) => console.log(`[e2e] toast ${toast.type} ${toast.message} at ${since()}`));
  printInTurn().catch((error: unknown) => console.log('[e2e] receipt failed', String(error)));
} else {
  console.log('[e2e] no desktop host');
}
