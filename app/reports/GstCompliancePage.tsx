// "GST Compliance Panel": a month's GSTR-3B rate bands and HSN summary, and its two exports
// with the store's GSTIN from the settings.
import { BarChart3, Download, FileText, RefreshCw, Table } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { SettingsStore } from '../database/SettingsStore';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { monthNames } from './monthNames';
import {
  buildGstr1Json,
  buildGstr1RegisterCsv,
  downloadCsv,
  downloadJson,
  getGstr3bSummary,
  getHsnSummary,
  gstFileNames,
  monthDateRange,
  type Gstr3bSummary,
  type HsnSummaryRow,
} from './gstService';
import './reports.css';

export function GstCompliancePage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 2 });
  const now = new Date();
  const [month, setMonth] = useState(now.getMonth() + 1);
  const [year, setYear] = useState(now.getFullYear());
  const [tab, setTab] = useState<'3b' | 'hsn'>('3b');
  const [summary, setSummary] = useState<Gstr3bSummary | null>(null);
  const [hsn, setHsn] = useState<HsnSummaryRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [refreshes, setRefreshes] = useState(0);
  const years = [0, 1, 2, 3, 4].map((back) => now.getFullYear() - back);

  useEffect(() => {
    let current = true;
    setLoading(true);
    monthDateRange(month, year)
      .then(([first, last]) => Promise.all([getGstr3bSummary(month, year), getHsnSummary(first, last)]))
      .then(([read, rows]) => {
        if (!current) return;
        setSummary(read);
        setHsn(rows);
      })
      .catch(() => showToast('Failed to load GST data', 'error'))
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [month, year, refreshes]);

  const names = gstFileNames(month, year);
  async function exportCsv() {
    try {
      downloadCsv(await buildGstr1RegisterCsv(month, year), names.compilerCsv);
      showToast('CSV exported', 'success');
    } catch {
      showToast('Export failed', 'error');
    }
  }
  async function exportJson() {
    const gstin = SettingsStore.getState().get('gstin') ?? '';
    if (gstin === '') {
      showToast('Set GSTIN in Settings first', 'error');
      return;
    }
    try {
      downloadJson(await buildGstr1Json(month, year, gstin), names.compilerJson);
      showToast('JSON exported', 'success');
    } catch {
      showToast('Export failed', 'error');
    }
  }

  const rates = summary?.tax_by_rate ?? [];
  const sum = (key: 'cgst' | 'sgst' | 'igst') => rates.reduce((total, row) => total + row[key], 0);
  const shown = (amount: number) => (loading ? '—' : money(amount));
  // While loading every card's dash is grey, whatever the card's own colour.
  const figure = (colour: string) => `stat-value ${loading ? 'figure-loading' : colour}`;
  const period = `${monthNames[month - 1]} ${year}`;

  return (
    <main class="page-wrapper reports-page" aria-busy={loading}>
      <div class="page-header">
        <div>
          <h1 class="page-title reports-card-title">
            <FileText size={22} class="figure-accent" /> GST Compliance Panel
          </h1>
          <p class="page-subtitle">GSTR-3B summary · HSN aggregation · Export-ready data</p>
        </div>
        <div class="reports-actions gst-header-actions">
          <select
            class="select"
            aria-label="Month"
            value={month}
            onChange={(e) => setMonth(Number(e.currentTarget.value))}
          >
            {monthNames.map((name, index) => (
              <option key={name} value={index + 1}>
                {name}
              </option>
            ))}
          </select>
          <select
            class="select"
            aria-label="Year"
            value={year}
            onChange={(e) => setYear(Number(e.currentTarget.value))}
          >
            {years.map((choice) => (
              <option key={choice} value={choice}>
                {choice}
              </option>
            ))}
          </select>
          <button class="btn btn-secondary" disabled={loading} onClick={() => setRefreshes(refreshes + 1)}>
            <RefreshCw size={16} class={loading ? 'spin' : ''} /> Refresh
          </button>
          <button class="btn btn-primary" onClick={() => void exportCsv()}>
            <Download size={16} /> Export CSV
          </button>
          <button class="btn btn-secondary" onClick={() => void exportJson()}>
            <Download size={16} /> JSON
          </button>
        </div>
      </div>

      <div class="stat-grid reports-four">
        <div class="stat-card-glass">
          <div class="stat-label reports-stat-label">Outward Taxable Supplies</div>
          <div class={figure('figure-green')}>{shown(summary?.outward_taxable_supplies ?? 0)}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label reports-stat-label">Total CGST</div>
          <div class={figure('figure-accent')}>{shown(sum('cgst'))}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label reports-stat-label">Total SGST</div>
          <div class={figure('figure-purple')}>{shown(sum('sgst'))}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label reports-stat-label">Net Tax Payable</div>
          <div class={figure('figure-red')}>{shown(summary?.net_tax_payable ?? 0)}</div>
        </div>
      </div>

      <div class="reports-tabs">
        <button class={`btn btn-secondary gst-tab ${tab === '3b' ? 'active' : ''}`} onClick={() => setTab('3b')}>
          <BarChart3 size={16} /> GSTR-3B Rate Bands
        </button>
        <button class={`btn btn-secondary gst-tab ${tab === 'hsn' ? 'active' : ''}`} onClick={() => setTab('hsn')}>
          <Table size={16} /> HSN Summary
        </button>
      </div>

      <section class="card card-lg">
        {loading ? (
          <p class="reports-empty">Loading GST data…</p>
        ) : tab === '3b' ? (
          rates.length === 0 ? (
            <p class="reports-empty">
              <FileText size={32} /> No transactions found for {period}
            </p>
          ) : (
            <table class="reports-table">
              <thead>
                <tr>
                  {['GST Rate', 'Taxable Value', 'CGST', 'SGST', 'IGST', 'Total Tax'].map((head) => (
                    <th key={head}>{head}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rates.map((row) => (
                  <tr key={row.rate}>
                    <td>{row.rate}%</td>
                    <td>{money(row.taxable)}</td>
                    <td class="figure-accent">{money(row.cgst)}</td>
                    <td class="figure-purple">{money(row.sgst)}</td>
                    <td class="figure-note">{money(row.igst)}</td>
                    <td>
                      <strong>{money(row.cgst + row.sgst + row.igst)}</strong>
                    </td>
                  </tr>
                ))}
                <tr class="reports-total-row">
                  <td>Total</td>
                  <td>{money(summary!.outward_taxable_supplies)}</td>
                  <td>{money(sum('cgst'))}</td>
                  <td>{money(sum('sgst'))}</td>
                  <td>{money(sum('igst'))}</td>
                  <td class="figure-red">
                    <strong>{money(summary!.net_tax_payable)}</strong>
                  </td>
                </tr>
              </tbody>
            </table>
          )
        ) : hsn.length === 0 ? (
          <p class="reports-empty">
            <Table size={32} /> No HSN data for {period}
          </p>
        ) : (
          <table class="reports-table">
            <thead>
              <tr>
                {[
                  'HSN Code',
                  'Description',
                  'UOM',
                  'Qty',
                  'Taxable Value',
                  'CGST',
                  'SGST',
                  'Total Tax',
                  'Total Value',
                ].map((head) => (
                  <th key={head}>{head}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {hsn.map((row) => (
                <tr key={`${row.hsn_code}-${row.description}`}>
                  <td class="gst-hsn-code">{row.hsn_code}</td>
                  <td class="reports-ellipsis">{row.description}</td>
                  <td>{row.uom}</td>
                  <td>
                    <strong>{row.quantity}</strong>
                  </td>
                  <td>{money(row.taxable_value)}</td>
                  <td>{money(row.cgst)}</td>
                  <td>{money(row.sgst)}</td>
                  <td>
                    <strong>{money(row.total_tax)}</strong>
                  </td>
                  <td class="figure-green">
                    <strong>{money(row.total_value)}</strong>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </main>
  );
}
