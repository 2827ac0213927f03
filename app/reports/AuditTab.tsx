// "Security & Forensic Transaction Auditor": the bill audit of a date range and its CSV.
import { DateField } from '../frame/DateField';
import { Download, ShieldCheck } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { buildBillAuditCsv, runBillAudit, type BillAuditResult } from './auditService';
import { downloadCsv } from './gstService';
import { dateOfStored } from '../frame/localTime';
import { todayText } from './periodDates';

export function AuditTab() {
  const today = todayText();
  const [start, setStart] = useState(today);
  const [end, setEnd] = useState(today);
  const [result, setResult] = useState<BillAuditResult | null>(null);
  const [running, setRunning] = useState(false);

  async function run() {
    setRunning(true);
    try {
      const found = await runBillAudit(start, end);
      setResult(found);
      showToast(`Security audit finished: ${found.summary.total} anomalies flagged 🚨`, 'info');
    } catch (error) {
      showToast(`Audit failed: ${errorMessage(error)}`, 'error');
    }
    setRunning(false);
  }

  function exportCsv() {
    if (!result) return;
    downloadCsv(buildBillAuditCsv(result), `Tillwick_Audit_Log_${start}_to_${end}.csv`);
    showToast('Audit CSV report downloaded', 'success');
  }

  const cards = result
    ? ([
        ['Total Flagged Invoices', result.summary.total, 'Anomalies requiring check', 'edge-grey'],
        ['HIGH Severity', result.summary.high, 'Voids & Critical Discounts', 'edge-red'],
        ['MEDIUM Severity', result.summary.medium, 'After-hours & Rounded sales', 'edge-yellow'],
        ['LOW Severity', result.summary.low, 'No salesmen attribution', 'edge-blue'],
      ] as const)
    : [];

  return (
    <section class="card card-lg">
      <h2 class="reports-card-title">
        <ShieldCheck size={18} /> Security &amp; Forensic Transaction Auditor
      </h2>
      <p class="figure-note">
        Execute localized rules-based anomaly detection logs to identify employee cash drawers leakage, unusual voids,
        and abnormal discount structures.
      </p>
      <div class="reports-actions audit-controls">
        <label class="input-group">
          <span class="input-label">Start Date</span>
          {/* In either order: a start after the end finds nothing. */}
          <DateField label="Start Date" max={today} value={start} onChange={setStart} />
        </label>
        <label class="input-group">
          <span class="input-label">End Date</span>
          <DateField label="End Date" max={today} value={end} onChange={setEnd} />
        </label>
        <button class="btn btn-primary" disabled={running} onClick={() => void run()}>
          {running ? 'Analyzing Log...' : 'Run Forensic Audit'}
        </button>
        {result && result.flaggedBills.length > 0 && (
          <button class="btn btn-secondary" onClick={exportCsv}>
            <Download size={16} /> Export Audit Report (CSV)
          </button>
        )}
      </div>
      {result && (
        <>
          <div class="stat-grid reports-four">
            {cards.map(([label, value, note, edge]) => (
              <div class={`stat-card-glass ${edge}`} key={label}>
                <div class="stat-label reports-stat-label">{label}</div>
                <div class="stat-value">{value}</div>
                <div class="figure-note">{note}</div>
              </div>
            ))}
          </div>
          <h3 class="reports-card-title">Flagged Anomalous Transactions Audit Log ({result.flaggedBills.length})</h3>
          {result.flaggedBills.length === 0 ? (
            <div class="reports-empty-block">
              <div>🛡️</div>
              <strong>Working Tree Clean of Anomalies</strong>
              <p class="figure-note">All bills in the analyzed range match normal operation boundaries.</p>
            </div>
          ) : (
            <table class="reports-table">
              <thead>
                <tr>
                  <th>Severity</th>
                  <th>Invoice No</th>
                  <th>Flag Category</th>
                  <th>Analysis Details</th>
                  <th>Date / Time</th>
                </tr>
              </thead>
              <tbody>
                {result.flaggedBills.map((flag, index) => (
                  <tr key={`${flag.bill_id}-${index}`}>
                    <td>
                      <span class={`severity-badge severity-${flag.severity}`}>{flag.severity}</span>
                    </td>
                    <td class="figure-green">{flag.bill_number}</td>
                    <td>
                      <span class="flag-chip">{flag.flag_type}</span>
                    </td>
                    <td>{flag.detail}</td>
                    <td>{dateOfStored(flag.created_at).toLocaleString()}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </>
      )}
    </section>
  );
}
