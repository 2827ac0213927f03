// The banner of the bill just saved: its number and amount, its first line's label and its PDF.
import { CheckCircle, FileDown, Printer } from 'lucide-preact';
import { useCurrency } from '../frame/useCurrency';
import { showToast } from '../frame/toast';
import { getBillById, getBillItems } from './billService';
import { printLineLabel } from './CartTable';
import { downloadInvoicePdf } from './invoicePdf';
import type { LastBill } from './useRegister';

async function downloadPdf(billId: number) {
  showToast(`Generating PDF for Bill #${billId}...`, 'info');
  try {
    const bill = await getBillById(billId);
    if (!bill) {
      showToast('Bill not found', 'error');
      return;
    }
    await downloadInvoicePdf(bill, await getBillItems(billId));
    showToast('PDF downloaded successfully', 'success');
  } catch {
    showToast('Failed to generate PDF', 'error');
  }
}

export function LastBillBanner({ bill }: { bill: LastBill }) {
  const { format } = useCurrency();
  return (
    <div class="card last-bill-banner">
      <CheckCircle size={18} />
      <span class="last-bill-text">
        {' '}
        Bill {bill.billNumber} processed for {format(bill.payable, { legacyDecimals: 0 })}
      </span>
      <button class="btn btn-secondary btn-sm" onClick={() => bill.firstLine && printLineLabel(bill.firstLine)}>
        <Printer size={14} /> Print Label
      </button>
      <button class="btn btn-secondary btn-sm" onClick={() => void downloadPdf(bill.billId)}>
        <FileDown size={14} /> Download PDF
      </button>
    </div>
  );
}
