// A page for the desktop host's print test: it prints one receipt as the register would, once
// the host's bridge is there, and says so on the log.
import { isDesktopHost } from '../../app/core/host';
import { printReceipt } from '../../app/printing/printService';

const bill = {
  bill_number: 'BILL-00077',
  customer_name: 'Asha',
  net_amount: 105,
  items: [{ product_name: 'Tea <script>alert(1)</script>', quantity: 1, selling_price: 105, discount: 0 }],
};

if (isDesktopHost()) {
  printReceipt(bill).then(
    () => console.log('[e2e] receipt handed over'),
    (error: unknown) => console.log('[e2e] receipt failed', String(error)),
  );
} else {
  console.log('[e2e] no desktop host');
}
