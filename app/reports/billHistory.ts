// The bill history's two actions: resending a receipt and voiding a bill under supervision.
import { voidBill } from '../billing/billService';
import { confirmDialog } from '../frame/confirmDialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { promptAdmin } from '../staff/SessionStore';
import { runReportsCommand } from './commands';
import { dateOfStored } from '../frame/localTime';

export function shareBillOnWhatsApp(bill: { id: number; created_at: string }): void {
  const date = dateOfStored(bill.created_at).toLocaleDateString();
  window.open(runReportsCommand('reports.billWhatsappLink', { billId: bill.id, date }), '_blank');
}

// True once the bill is void.
export async function voidBillFromHistory(billId: number, billNumber: string): Promise<boolean> {
  const question = `Void bill ${billNumber}? This will restore inventory stock and cannot be undone.`;
  if (!(await confirmDialog(question, 'Void Bill'))) return false;
  if (!(await promptAdmin())) return false;
  try {
    await voidBill(billId);
  } catch (error) {
    showToast(`Failed to void: ${errorMessage(error)}`, 'error');
    return false;
  }
  showToast(`✅ Bill ${billNumber} voided, stock restored.`, 'success');
  return true;
}
