// The reports screen's three exports of its period: the GSTR-1 invoice list, the GSTR-3B
// summary with the credit estimated from expenses, and today's text summary.
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import type { GstPeriodSummary } from '../billing/billService';
import { runReportsCommand } from './commands';
import { buildDailyReport } from './dailyReport';
import { buildGstr1InvoiceCsv, buildGstr3bCsv } from './exportTexts';
import { downloadCsv, downloadText } from './gstService';

export interface ReportPeriod {
  start: string;
  end: string;
}

export async function exportGstr1InvoiceCsv({ start, end }: ReportPeriod): Promise<void> {
  try {
    const rows = runReportsCommand('reports.getGstr1InvoiceRows', { start, end });
    if (rows.length === 0) {
      showToast('No completed invoices in this period', 'info');
      return;
    }
    downloadCsv(buildGstr1InvoiceCsv(rows), `Tillwick_GSTR1_${start}_to_${end}.csv`, { byteOrderMark: true });
    showToast('GSTR-1 dynamic CSV generated successfully', 'success');
  } catch (error) {
    showToast(`GSTR-1 export failed: ${errorMessage(error)}`, 'error');
  }
}

export async function exportGstr3bCsv({ start, end }: ReportPeriod, summary: GstPeriodSummary | null): Promise<void> {
  if (!summary) {
    showToast('No GST summary loaded', 'info');
    return;
  }
  try {
    const credit = runReportsCommand('reports.getInputCreditEstimate', { start, end });
    downloadCsv(buildGstr3bCsv(start, end, summary, credit), `Tillwick_GSTR3B_${start}_to_${end}.csv`, {
      byteOrderMark: true,
    });
    showToast('GSTR-3B CSV summary generated successfully', 'success');
  } catch (error) {
    showToast(`GSTR-3B export failed: ${errorMessage(error)}`, 'error');
  }
}

// Today's report whatever the period, named after the period's end; true once saved.
export async function exportDailyTextSummary({ end }: ReportPeriod): Promise<boolean> {
  let text: string;
  try {
    text = await buildDailyReport();
  } catch {
    return false;
  }
  downloadText(text, `Tillwick-Report-${end}.txt`);
  showToast('Report exported to text', 'success');
  return true;
}
