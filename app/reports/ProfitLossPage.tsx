// "Profit & Loss Statement": the core's figures of a date range, computed on request.
import { DateField } from '../frame/DateField';
import { Activity, Calendar, TrendingDown, TrendingUp } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { getPnL } from '../billing/billService';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { firstOfMonthText, todayText } from './periodDates';
import './reports.css';

const zeros = { revenue: 0, cogs: 0, gross: 0, expenses: 0, net: 0, margin: 0 };

export function ProfitLossPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [from, setFrom] = useState(firstOfMonthText);
  const [to, setTo] = useState(todayText);
  const [figures, setFigures] = useState(zeros);
  const [loading, setLoading] = useState(true);

  async function compute(start = from, end = to) {
    setLoading(true);
    try {
      const { revenue, cogs, gross, expenses, net, margin } = await getPnL(start, end);
      setFigures({ revenue, cogs, gross, expenses, net, margin });
    } catch (error) {
      console.error('Failed to fetch P&L', error);
      showToast('Failed to load P&L data', 'error');
    }
    setLoading(false);
  }

  useEffect(() => void compute(), []);

  const profit = figures.net >= 0;
  const cards = [
    ['Total Revenue', figures.revenue, 'figure-green', 'Total sales generated'],
    ['Cost of Goods (COGS)', figures.cogs, 'figure-orange', 'Purchase value of sold items'],
    ['Gross Profit', figures.gross, 'figure-accent', 'Revenue minus COGS'],
    ['Operational Expenses', figures.expenses, 'figure-red', 'Salaries, Rent, Marketing etc.'],
  ] as const;

  return (
    <main class="page-wrapper reports-page" aria-busy={loading}>
      <div class="page-header">
        <div>
          <h1 class="page-title reports-card-title">
            <Activity size={22} class="figure-accent" /> Profit &amp; Loss Statement
          </h1>
          <p class="page-subtitle">Real-time financial performance overview</p>
        </div>
        <div class="card reports-period">
          <Calendar size={16} />
          {/* Any dates: a From after the To computes zeros. */}
          <DateField label="From" value={from} onChange={setFrom} />
          to
          <DateField label="To" value={to} onChange={setTo} />
          <button class="btn btn-primary" disabled={loading} onClick={() => void compute()}>
            {loading ? 'Generating...' : 'Generate Report'}
          </button>
        </div>
      </div>
      {loading ? (
        <p class="reports-empty">Loading Financials...</p>
      ) : (
        <>
          <section class={`card card-lg pnl-banner ${profit ? 'pnl-profit' : 'pnl-loss'}`} data-figure="net">
            <div class="pnl-caption">NET {profit ? 'PROFIT' : 'LOSS'}</div>
            <div class={`pnl-amount ${profit ? 'figure-green' : 'figure-red'}`}>
              {profit ? <TrendingUp size={28} /> : <TrendingDown size={28} />} {money(Math.abs(figures.net))}
            </div>
            <div class="figure-note">Operating Margin: {figures.margin.toFixed(2)}%</div>
          </section>
          <div class="pnl-cards">
            {cards.map(([label, value, colour, note]) => (
              <div class="stat-card-glass" key={label}>
                <div class="stat-label reports-stat-label">{label}</div>
                <div class={`stat-value ${colour}`}>{money(value)}</div>
                <div class="figure-note">{note}</div>
              </div>
            ))}
          </div>
        </>
      )}
    </main>
  );
}
