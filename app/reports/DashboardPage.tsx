// "Executive Dashboard": today's trading at a glance, refreshed every 30 s while shown.
import type { ChartConfiguration } from 'chart.js';
import {
  AlertTriangle,
  ArrowRight,
  CheckCircle,
  Package,
  Plus,
  RefreshCw,
  TrendingDown,
  TrendingUp,
  Trophy,
} from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import {
  getLast7DaysSales,
  getSalesmanPerformance,
  getTodayStats,
  getTopProducts,
  type DayStats,
  type SalesmanPerformance,
  type TopProduct,
} from '../billing/billService';
import { getLowStockProducts, type Product } from '../catalogue/productService';
import { marginText } from '../frame/marginText';
import { useCurrency } from '../frame/useCurrency';
import { getExpensesToday, type ExpenseDaySummary } from '../operations/expensesService';
import { areaGradient, ChartCanvas, themeColour } from './ChartCanvas';
import { formatKiloAmount } from './formatKiloAmount';
import { useCountUp } from './useCountUp';
import './reports.css';

const refreshEveryMs = 30_000;

interface DashboardData {
  stats: DayStats | null;
  products: TopProduct[];
  days: { date: string; sales: number }[];
  salesmen: SalesmanPerformance[];
  lowStock: Product[];
  expenses: ExpenseDaySummary;
}

const emptyData: DashboardData = {
  stats: null,
  products: [],
  days: [],
  salesmen: [],
  lowStock: [],
  expenses: { total: 0, items: [] },
};

function salesChart(days: DashboardData['days']): ChartConfiguration {
  const accent = themeColour('--accent');
  return {
    type: 'line',
    data: {
      labels: days.map((day) => day.date.slice(5)),
      datasets: [
        {
          data: days.map((day) => day.sales),
          borderColor: accent,
          borderWidth: 3,
          cubicInterpolationMode: 'monotone',
          fill: true,
          pointRadius: 3,
          backgroundColor: areaGradient(accent, 0.1),
        },
      ],
    },
    options: {
      plugins: {
        legend: { display: false },
        tooltip: {
          callbacks: { title: (items) => days[items[0].dataIndex]?.date ?? '', label: (item) => String(item.raw) },
        },
      },
      scales: {
        x: { grid: { display: false } },
        y: {
          ticks: { maxTicksLimit: 5, callback: (value) => formatKiloAmount(Number(value)) },
          grid: { color: themeColour('--border-light') },
          border: { dash: [3, 3] },
        },
      },
    },
  };
}

export function DashboardPage({ onNavigate }: { onNavigate: (screen: string) => void }) {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [data, setData] = useState(emptyData);
  const [refreshedAt, setRefreshedAt] = useState(() => new Date());
  const [loading, setLoading] = useState(true);

  async function refresh() {
    try {
      const [stats, products, days, salesmen, lowStock, expenses] = await Promise.all([
        getTodayStats(),
        getTopProducts(),
        getLast7DaysSales(),
        getSalesmanPerformance(),
        getLowStockProducts(),
        getExpensesToday(),
      ]);
      setData({ stats, products, days, salesmen, lowStock, expenses });
    } catch (error) {
      console.error('Dashboard data refresh failed:', error);
    }
    setRefreshedAt(new Date());
    setLoading(false);
  }

  useEffect(() => {
    void refresh();
    const timer = setInterval(() => void refresh(), refreshEveryMs);
    return () => clearInterval(timer);
  }, []);

  const revenue = data.stats?.total_sales ?? 0;
  const net = revenue - data.expenses.total;
  const shownRevenue = useCountUp(revenue);
  const shownExpenses = useCountUp(data.expenses.total);
  const shownNet = useCountUp(net);
  const shownDiscount = useCountUp(data.stats?.total_discount ?? 0);
  const shownAverage = useCountUp(data.stats?.avg_bill ?? 0);
  const losing = net < 0;

  return (
    <main class="page-wrapper reports-page" aria-busy={loading}>
      <div class="page-header">
        <div>
          <h1 class="page-title">Executive Dashboard</h1>
          <p class="page-subtitle">Live metrics as of {refreshedAt.toLocaleTimeString('en-IN')}</p>
        </div>
        <div class="reports-actions">
          <button class="btn btn-secondary" onClick={() => void refresh()}>
            <RefreshCw size={16} /> Refresh
          </button>
          <button class="btn btn-primary" onClick={() => onNavigate('billing')}>
            <Plus size={16} /> CREATE NEW BILL
          </button>
        </div>
      </div>

      <div class="stat-grid reports-five">
        <div class="stat-card-glass" data-figure="revenue">
          <div class="stat-label reports-stat-label">Total Revenue (Today)</div>
          <div class="stat-value figure-green">{money(shownRevenue)}</div>
          <div class="figure-note">{data.stats?.total_bills ?? 0} invoices generated</div>
        </div>
        <div class="stat-card-glass" data-figure="expenses">
          <div class="stat-label reports-stat-label">Expenses (Today)</div>
          <div class="stat-value figure-red">{money(shownExpenses)}</div>
          <div class="figure-note">{data.expenses.items.length} transactions logged</div>
        </div>
        <div class={`stat-card-glass ${losing ? 'edge-red' : 'edge-green'}`} data-figure="net">
          <div class="stat-label reports-stat-label">
            Net Profit (Today) {losing ? <TrendingDown size={14} /> : <TrendingUp size={14} />}
          </div>
          <div class={`stat-value ${losing ? 'figure-red' : 'figure-green'}`}>
            {losing ? `-${money(Math.abs(shownNet))}` : money(shownNet)}
          </div>
          <div class="figure-note">{marginText(net, revenue)}% margin</div>
        </div>
        <div class="stat-card-glass" data-figure="discounts">
          <div class="stat-label reports-stat-label">Gross Discounts</div>
          <div class="stat-value figure-yellow">{money(shownDiscount)}</div>
          <div class="figure-note">Tax collected: {money(data.stats?.total_gst ?? 0)}</div>
        </div>
        <div class="stat-card-glass" data-figure="average">
          <div class="stat-label reports-stat-label">Average Ticket Size</div>
          <div class="stat-value">{money(shownAverage)}</div>
          <div class="figure-note">{data.stats?.total_items ?? 0} items sold today</div>
        </div>
      </div>

      <div class="reports-pair reports-pair-wide">
        <section class="card card-lg">
          <h2 class="reports-card-title">
            <TrendingUp size={16} /> Revenue Velocity (Last 7 Days)
          </h2>
          <ChartCanvas height={260} config={() => salesChart(data.days)} />
        </section>
        <section class="card card-lg">
          <h2 class="reports-card-title figure-yellow">
            <AlertTriangle size={16} /> Stock Replenishment Required
          </h2>
          {data.lowStock.length === 0 ? (
            <p class="reports-empty figure-green">
              <CheckCircle size={18} /> All Stock Normal
            </p>
          ) : (
            <table class="reports-table">
              <thead>
                <tr>
                  <th>Product</th>
                  <th>Qty</th>
                </tr>
              </thead>
              <tbody>
                {data.lowStock.slice(0, 8).map((product) => (
                  <tr key={product.id}>
                    <td>{product.name}</td>
                    <td>
                      <strong class={product.stock_quantity <= 0 ? 'figure-red' : 'figure-yellow'}>
                        {product.stock_quantity}
                      </strong>{' '}
                      <small class="figure-note">{product.uom}</small>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          <button class="btn btn-ghost" onClick={() => onNavigate('inventory')}>
            Go to Inventory <ArrowRight size={14} />
          </button>
        </section>
      </div>

      <div class="reports-pair">
        <section class="card card-lg">
          <h2 class="reports-card-title">
            <Trophy size={16} /> Top Performing Sales Team
          </h2>
          {data.salesmen.length === 0 ? (
            <p class="reports-empty">No sales recorded today</p>
          ) : (
            <table class="reports-table">
              <thead>
                <tr>
                  <th>Representative</th>
                  <th>Revenue</th>
                  <th>Commission</th>
                </tr>
              </thead>
              <tbody>
                {data.salesmen.slice(0, 5).map((row) => (
                  <tr key={`${row.salesman_id}-${row.salesman_name}`}>
                    <td>{row.salesman_name}</td>
                    <td class="figure-green">{money(row.total_sales)}</td>
                    <td class="figure-yellow">{money(row.commission_earned)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </section>
        <section class="card card-lg">
          <h2 class="reports-card-title">
            <Package size={16} /> Bestselling Products
          </h2>
          {data.products.length === 0 ? (
            <p class="reports-empty">No items sold today</p>
          ) : (
            <table class="reports-table">
              <thead>
                <tr>
                  <th>Product Description</th>
                  <th>Quantity Sold</th>
                  <th>Revenue</th>
                </tr>
              </thead>
              <tbody>
                {data.products.slice(0, 5).map((row) => (
                  <tr key={row.product_name}>
                    <td>{row.product_name}</td>
                    <td>{row.total_qty} units</td>
                    <td class="figure-green">{money(row.total_revenue)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </section>
      </div>
    </main>
  );
}
