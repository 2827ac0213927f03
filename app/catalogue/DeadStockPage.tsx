// "Dead Stock Analysis": products in stock idle for at least 30, 60 or 90 days, valued at MRP.
import { AlertTriangle, Calendar, Filter, Loader2, PackageX } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { dateOfStored } from '../frame/localTime';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { LazyRowsSentinel } from '../frame/LazyRowsSentinel';
import { useLazyRows } from '../frame/useLazyRows';
import { type DeadStockReportRow, getDeadStockReport } from './deadStockService';
import './deadStock.css';

const idleChoices = [30, 60, 90] as const;

export function DeadStockPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [minDays, setMinDays] = useState<number>(30);
  const [rows, setRows] = useState<DeadStockReportRow[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let current = true;
    setLoading(true);
    getDeadStockReport(minDays)
      .then((read) => current && setRows(read))
      .catch((error) => {
        console.error('Failed to fetch dead stock', error);
        showToast('Failed to load dead stock data', 'error');
      })
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [minDays]);

  const { visible, hasMore, sentinel } = useLazyRows(rows);
  const capital = rows.reduce((sum, row) => sum + row.mrp * row.stock_quantity, 0);

  return (
    <main class="page-wrapper dead-stock-page">
      <div class="page-header">
        <div>
          <h1 class="page-title dead-stock-title">
            <PackageX size={26} /> Dead Stock Analysis
          </h1>
          <p class="page-subtitle">Identify slow-moving inventory taking up shelf space</p>
        </div>
        <div class="dead-stock-filter">
          <Filter size={16} />
          <span>Idle For:</span>
          {idleChoices.map((days) => (
            <button
              key={days}
              class={`btn btn-sm ${days === minDays ? 'dead-stock-chosen' : 'btn-secondary'}`}
              onClick={() => setMinDays(days)}
            >
              {days}+ Days
            </button>
          ))}
        </div>
      </div>

      <section class="card dead-stock-summary">
        <AlertTriangle size={28} class="dead-stock-warning" />
        <div class="dead-stock-summary-figure">
          <div class="stat-label">Capital Blocked in Dead Stock</div>
          <div class="dead-stock-capital">{money(capital)}</div>
        </div>
        <div class="dead-stock-summary-count">
          <div class="stat-label">Total Stagnant Items</div>
          <div class="stat-value">{rows.length}</div>
        </div>
      </section>

      <section class="card">
        <div class="table-wrap">
          <table class="dead-stock-table">
            <thead>
              <tr>
                <th>Product Name</th>
                <th>In Stock</th>
                <th>MRP</th>
                <th>Total Value</th>
                <th>Last Sold Date</th>
                <th class="dead-stock-right">Days Idle</th>
              </tr>
            </thead>
            <tbody>
              {loading ? (
                <tr>
                  <td colSpan={6} class="dead-stock-empty">
                    <Loader2 size={22} class="spin" />
                  </td>
                </tr>
              ) : rows.length === 0 ? (
                <tr>
                  <td colSpan={6} class="dead-stock-empty">
                    <PackageX size={36} class="dead-stock-none" />
                    <div class="dead-stock-great">Great job!</div>
                    <div>No dead stock found for the selected filter.</div>
                  </td>
                </tr>
              ) : (
                visible.map((row) => (
                  <tr key={row.id}>
                    <td class="dead-stock-name">{row.name}</td>
                    <td>
                      <span class="dead-stock-units">{row.stock_quantity} units</span>
                    </td>
                    <td>{money(row.mrp)}</td>
                    <td class="dead-stock-value">{money(row.mrp * row.stock_quantity)}</td>
                    <td class="dead-stock-last-sold">
                      <Calendar size={14} />{' '}
                      {row.last_sold_date ? dateOfStored(row.last_sold_date).toLocaleDateString() : 'Never Sold'}
                    </td>
                    <td class="dead-stock-right">
                      <span class="dead-stock-days">{row.days_idle} Days</span>
                    </td>
                  </tr>
                ))
              )}
              {!loading && hasMore && (
                <LazyRowsSentinel sentinel={sentinel} columns={6} class="dead-stock-empty">
                  <Loader2 size={18} class="spin" />
                </LazyRowsSentinel>
              )}
            </tbody>
          </table>
        </div>
      </section>
    </main>
  );
}
