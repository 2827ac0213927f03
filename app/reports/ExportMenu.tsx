// The reports screen's Export button and its menu of three files of the period.
import { ChevronDown, Download, FileSpreadsheet, FileText } from 'lucide-preact';
import { useState } from 'preact/hooks';
import type { GstPeriodSummary } from '../billing/billService';
import { exportDailyTextSummary, exportGstr1InvoiceCsv, exportGstr3bCsv, type ReportPeriod } from './exportMenu';

export function ExportMenu({ period, summary }: { period: ReportPeriod; summary: GstPeriodSummary | null }) {
  const [open, setOpen] = useState(false);
  return (
    <div class="export-menu">
      <button class={`btn ${open ? 'btn-primary' : 'btn-secondary'}`} onClick={() => setOpen(!open)}>
        <Download size={16} /> Export <ChevronDown size={14} class={open ? 'chevron-turned' : ''} />
      </button>
      {open && (
        <>
          <div class="dropdown-backdrop" onClick={() => setOpen(false)} />
          <div class="dropdown-menu">
            <div class="export-menu-caption">Choose Format</div>
            <button class="dropdown-item export-menu-item" onClick={() => void exportGstr1InvoiceCsv(period)}>
              <span class="export-menu-icon export-menu-icon--green">
                <FileSpreadsheet size={16} />
              </span>
              GSTR-1 Excel/CSV
            </button>
            <button class="dropdown-item export-menu-item" onClick={() => void exportGstr3bCsv(period, summary)}>
              <span class="export-menu-icon export-menu-icon--blue">
                <FileSpreadsheet size={16} />
              </span>
              GSTR-3B return summary
            </button>
            <button
              class="dropdown-item export-menu-item"
              onClick={() => void exportDailyTextSummary(period).then((saved) => saved && setOpen(false))}
            >
              <span class="export-menu-icon export-menu-icon--grey">
                <FileText size={16} />
              </span>
              Daily Text Summary
            </button>
          </div>
        </>
      )}
    </div>
  );
}
