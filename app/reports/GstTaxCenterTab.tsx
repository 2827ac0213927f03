// "GST Return Compiler": a month compiled on request with a GSTIN typed on the spot; each
// export takes the fields as they stand at its click.
import { FileText } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { errorMessage } from '../frame/errorMessage';
import { rewriteTyped } from '../frame/rewriteTyped';
import { showToast } from '../frame/toast';
import {
  buildGstr1Json,
  buildGstr1RegisterCsv,
  buildHsnCsv,
  downloadCsv,
  downloadJson,
  getGstr3bSummary,
  getHsnSummary,
  gstFileNames,
  monthDateRange,
  type Gstr3bSummary,
  type HsnSummaryRow,
} from './gstService';

// Any GSTIN of the home state, only to show the form.
const sampleGstin = '29ABCDE1234F1Z5';
const years = [2024, 2025, 2026, 2027, 2028];
export function GstTaxCenterTab({ money }: { money: (amount: number) => string }) {
  const now = new Date();
  const [month, setMonth] = useState(now.getMonth() + 1);
  const [year, setYear] = useState(now.getFullYear());
  const [gstin, setGstin] = useState(sampleGstin);
  const [compiled, setCompiled] = useState<{ summary: Gstr3bSummary; hsn: HsnSummaryRow[] } | null>(null);
  const [compiling, setCompiling] = useState(false);

  async function compile() {
    setCompiling(true);
    try {
      const summary = await getGstr3bSummary(month, year);
      const [first, last] = await monthDateRange(month, year);
      const hsn = await getHsnSummary(first, last);
      setCompiled({ summary, hsn });
      showToast('GST Returns compiled successfully ✅', 'success');
    } catch (error) {
      showToast(`Failed to compile: ${errorMessage(error)}`, 'error');
    }
    setCompiling(false);
  }

  const names = gstFileNames(month, year);
  async function exportFile(work: () => Promise<void>, done: string, failed: string) {
    try {
      await work();
      showToast(done, 'success');
    } catch (error) {
      showToast(`${failed}${errorMessage(error)}`, 'error');
    }
  }

  return (
    <section class="card card-lg">
      <h2 class="reports-card-title">
        <FileText size={18} /> GST Return Compiler
      </h2>
      <p class="figure-note">Generate government-compliant GST filing worksheets and aggregate tax distributions.</p>
      <div class="reports-actions audit-controls">
        <label class="input-group">
          <span class="input-label">Filing Month</span>
          <select class="select" value={month} onChange={(e) => setMonth(Number(e.currentTarget.value))}>
            {Array.from({ length: 12 }, (_, index) => (
              <option key={index} value={index + 1}>
                {new Date(2000, index, 1).toLocaleDateString(undefined, { month: 'long' })}
              </option>
            ))}
          </select>
        </label>
        <label class="input-group">
          <span class="input-label">Filing Year</span>
          <select class="select" value={year} onChange={(e) => setYear(Number(e.currentTarget.value))}>
            {years.map((choice) => (
              <option key={choice} value={choice}>
                {choice}
              </option>
            ))}
          </select>
        </label>
        <label class="input-group">
          <span class="input-label">Store GSTIN</span>
          <input
            class="input"
            placeholder={sampleGstin}
            value={gstin}
            onInput={(e) => setGstin(rewriteTyped(e.currentTarget, (typed) => typed.toUpperCase()))}
          />
        </label>
        <button class="btn btn-primary" disabled={compiling} onClick={() => void compile()}>
          {compiling ? 'Compiling...' : 'Compile Returns'}
        </button>
      </div>
      {compiled && (
        <>
          <div class="reports-actions">
            <button
              class="btn btn-secondary"
              onClick={() =>
                void exportFile(
                  async () => downloadJson(await buildGstr1Json(month, year, gstin), names.reportJson),
                  'GSTR-1 JSON downloaded',
                  'Export failed: ',
                )
              }
            >
              Download GSTR-1 (JSON)
            </button>
            <button
              class="btn btn-secondary"
              onClick={() =>
                void exportFile(
                  async () => downloadCsv(await buildGstr1RegisterCsv(month, year), names.reportCsv),
                  'GSTR-1 CSV downloaded',
                  'Export failed: ',
                )
              }
            >
              Export GSTR-1 (CSV)
            </button>
            <button
              class="btn btn-secondary"
              onClick={() =>
                void exportFile(
                  async () => {
                    const [first, last] = await monthDateRange(month, year);
                    downloadCsv(await buildHsnCsv(first, last), names.hsnCsv);
                  },
                  'GSTR-1 HSN CSV downloaded',
                  'HSN Export failed: ',
                )
              }
            >
              Export HSN Summary (CSV)
            </button>
          </div>
          <div class="reports-pair gst-compiled">
            <section class="card card-lg">
              <h3 class="reports-card-title">GSTR-3B Tax Slabs Summary</h3>
              <p class="figure-accent">Filing Period: {compiled.summary.period}</p>
              <div class="reports-pair">
                <div>
                  <div class="stat-label reports-stat-label">Outward Taxable Supplies</div>
                  <div class="stat-value">{money(compiled.summary.outward_taxable_supplies)}</div>
                </div>
                <div>
                  <div class="stat-label reports-stat-label">Net CGST + SGST Payable</div>
                  <div class="stat-value figure-green">{money(compiled.summary.net_tax_payable)}</div>
                </div>
              </div>
              {compiled.summary.tax_by_rate.length === 0 ? (
                <p class="reports-empty">No transactions recorded for this period.</p>
              ) : (
                <table class="reports-table">
                  <thead>
                    <tr>
                      {['Tax Rate', 'Taxable Value', 'CGST', 'SGST', 'IGST'].map((head) => (
                        <th key={head}>{head}</th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {compiled.summary.tax_by_rate.map((row) => (
                      <tr key={row.rate}>
                        <td>{row.rate}% Slab</td>
                        <td>{money(row.taxable)}</td>
                        <td>{money(row.cgst)}</td>
                        <td>{money(row.sgst)}</td>
                        <td>{money(row.igst)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              )}
            </section>
            <section class="card card-lg">
              <h3 class="reports-card-title">HSN-wise Outward Supplies</h3>
              {compiled.hsn.length === 0 ? (
                <p class="reports-empty">No items matched for HSN aggregation.</p>
              ) : (
                <div class="gst-scroll">
                  <table class="reports-table">
                    <thead>
                      <tr>
                        {['HSN Code', 'Product', 'Qty', 'Taxable Value', 'Total Tax'].map((head) => (
                          <th key={head}>{head}</th>
                        ))}
                      </tr>
                    </thead>
                    <tbody>
                      {compiled.hsn.map((row) => (
                        <tr key={`${row.hsn_code}-${row.description}`}>
                          <td>
                            <strong class={row.hsn_code === 'MISSING_HSN' ? 'figure-red' : ''}>{row.hsn_code}</strong>
                          </td>
                          <td>{row.description}</td>
                          <td>
                            {row.quantity} {row.uom}
                          </td>
                          <td>{money(row.taxable_value)}</td>
                          <td class="figure-green">{money(row.total_tax)}</td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              )}
            </section>
          </div>
        </>
      )}
    </section>
  );
}
