// "Performance Analytics": the figures of a chosen period in tabs, reloaded every 30 s.
import type { CartesianScaleOptions, ChartConfiguration, FontSpec, Plugin, Scale } from 'chart.js';
import { toFont } from 'chart.js/helpers';
import { RefreshCw, ShieldAlert } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import * as bills from '../billing/billService';
import type {
  ChartSlice,
  DailySales,
  DayStats,
  GstPeriodSummary,
  HourlySales,
  PnLFigures,
  ProductProfit,
  SalesRedeemer,
} from '../billing/records';
import { getLoyaltyConfig } from '../customers/loyaltyService';
import { useCurrency } from '../frame/useCurrency';
import { getExpensesByCategory, type ExpenseCategoryTotal } from '../operations/expensesService';
import { AuditTab } from './AuditTab';
import { BillHistoryPanel } from './BillHistoryPanel';
import { CrmTab } from './CrmTab';
import { areaGradient, ChartCanvas, donutRing, hoverColumnShade, themeColour } from './ChartCanvas';
import { marginText } from './DashboardPage';
import { ExportMenu } from './ExportMenu';
import { formatKiloAmount } from './formatKiloAmount';
import { GstTaxCenterTab } from './GstTaxCenterTab';
import { HeatmapTab } from './HeatmapTab';
import { initialProfitabilityView, ProfitabilityTab } from './ProfitabilityTab';
import { thirtyDaysAgoText, todayText } from './periodDates';
import './reports.css';

const reloadEveryMs = 30_000;

const tabs = [
  ['analytics', 'Daily Performance'],
  ['pnl', 'Profit & Loss'],
  ['heatmap', 'Sales Heatmap'],
  ['profitability', 'Product Profitability'],
  ['crm', 'CRM & Loyalty'],
  ['gst', 'GST & Tax Center'],
  ['history', 'Bill History'],
  ['audit', 'Security Audit'],
] as const;
type TabId = (typeof tabs)[number][0];

interface Loaded {
  stats: DayStats | null;
  salesmen: bills.SalesmanPerformance[];
  products: bills.TopProduct[];
  hours: HourlySales[];
  dayCogs: number;
  periodCogs: number;
  daily: DailySales[];
  gst: GstPeriodSummary | null;
  expenses: ExpenseCategoryTotal[];
  pnl: PnLFigures | null;
  profitability: ProductProfit[];
  tags: ChartSlice[];
  redeemers: SalesRedeemer[];
  rupeesPerPoint: number;
}

const empty: Loaded = {
  stats: null,
  salesmen: [],
  products: [],
  hours: [],
  dayCogs: 0,
  periodCogs: 0,
  daily: [],
  gst: null,
  expenses: [],
  pnl: null,
  profitability: [],
  tags: [],
  redeemers: [],
  rupeesPerPoint: 0.25,
};

// Each read falls back on its own.
const orElse = <T,>(read: Promise<T>, fallback: T) => read.catch(() => fallback);

async function load(start: string, end: string): Promise<Loaded> {
  const [stats, salesmen, products, hours, dayCogs, periodCogs, daily, gst, expenses, pnl, profitability] =
    await Promise.all([
      orElse(bills.getTodayStats(end), null),
      orElse(bills.getSalesmanPerformance(end), []),
      orElse(bills.getTopProducts(end), []),
      orElse(bills.getHourlySales(end), []),
      orElse(bills.getCOGSForDate(end), 0),
      orElse(bills.getCOGSForPeriod(start, end), 0),
      orElse(bills.getDailySalesForPeriod(start, end), []),
      orElse(bills.getGSTSummaryForPeriod(start, end), null),
      orElse(getExpensesByCategory(start, end), []),
      orElse(bills.getPnL(start, end), null),
      orElse(bills.getProductProfitability(start, end), []),
    ]);
  const [tags, redeemers, rupeesPerPoint] = await Promise.all([
    orElse(bills.getRFMTagCounts(), []),
    orElse(bills.getLoyaltyTopRedeemers(), []),
    orElse(
      getLoyaltyConfig().then((config) => config.rupees_per_point),
      empty.rupeesPerPoint,
    ),
  ]);
  return {
    stats,
    salesmen,
    products,
    hours,
    dayCogs,
    periodCogs,
    daily,
    gst,
    expenses,
    pnl,
    profitability,
    tags,
    redeemers,
    rupeesPerPoint,
  };
}

// The 24 hours of the day, or only those that sold when any did.
function hourRows(hours: HourlySales[]) {
  const all = Array.from({ length: 24 }, (_, hour) => {
    const row = hours.find((candidate) => candidate.hour === hour);
    return { hour, sales: row?.sales ?? 0, bills: row?.bills ?? 0 };
  });
  return hours.length === 0 ? all : all.filter((row) => row.sales > 0);
}

const kiloAxis = { ticks: { maxTicksLimit: 5, callback: (value: string | number) => formatKiloAmount(Number(value)) } };

function hourChart(hours: HourlySales[]): ChartConfiguration {
  const rows = hourRows(hours);
  return {
    type: 'bar',
    data: {
      labels: rows.map((row) => `${String(row.hour).padStart(2, '0')}:00`),
      datasets: [{ data: rows.map((row) => row.sales), backgroundColor: themeColour('--accent'), borderRadius: 6 }],
    },
    options: {
      interaction: { mode: 'index', intersect: false },
      plugins: { legend: { display: false } },
      scales: { y: kiloAxis },
    },
    plugins: [hoverColumnShade as Plugin],
  };
}

const productAxisWidth = 100;

// A name cut with an ellipsis to fit the axis in the axis's own font; Chart.js would draw it
// whole and let its start run off the canvas.
function fittedLabel(scale: Scale, text: string): string {
  const { ticks, grid } = scale.options as CartesianScaleOptions;
  // Chart.js writes a label right-aligned before the tick mark and its padding.
  const tickMark = grid?.drawTicks ? (grid.tickLength ?? 0) : 0;
  const width = productAxisWidth - ticks.padding - tickMark - 2;
  const ctx = scale.ctx;
  ctx.save();
  ctx.font = toFont(ticks.font as Partial<FontSpec>).string;
  const fits = (candidate: string) => ctx.measureText(candidate).width <= width;
  let kept = text;
  if (!fits(text)) {
    while (kept.length > 1 && !fits(`${kept}…`)) kept = kept.slice(0, -1);
    kept = `${kept.trimEnd()}…`;
  }
  ctx.restore();
  return kept;
}

function productChart(products: bills.TopProduct[]): ChartConfiguration {
  const rows = products.slice(0, 8);
  return {
    type: 'bar',
    data: {
      labels: rows.map((row) => row.product_name),
      datasets: [{ data: rows.map((row) => row.total_qty), backgroundColor: themeColour('--green'), borderRadius: 6 }],
    },
    options: {
      indexAxis: 'y',
      plugins: { legend: { display: false } },
      scales: {
        x: { display: false },
        y: {
          afterFit: (axis) => void (axis.width = productAxisWidth),
          ticks: {
            callback(value) {
              return fittedLabel(this, this.getLabelForValue(Number(value)));
            },
          },
        },
      },
    },
  };
}

function trendChart(daily: DailySales[], money: (amount: number) => string): ChartConfiguration {
  const green = themeColour('--green');
  return {
    type: 'line',
    data: {
      labels: daily.map((row) => row.date),
      datasets: [
        {
          label: 'Net Sales',
          data: daily.map((row) => row.sales),
          borderColor: green,
          borderWidth: 3,
          cubicInterpolationMode: 'monotone',
          fill: true,
          backgroundColor: areaGradient(green, 0.15),
        },
      ],
    },
    options: {
      plugins: { legend: { display: false } },
      scales: { y: { ticks: { callback: (value) => money(Number(value)) }, border: { dash: [3, 3] } } },
    },
  };
}

const sliceTokens = ['--blue', '--accent', '--yellow', '--green', '--red'];
const outlayRing = donutRing(50, 70, 3);

function outlayChart(expenses: ExpenseCategoryTotal[], money: (amount: number) => string): ChartConfiguration {
  const config: ChartConfiguration<'doughnut'> = {
    type: 'doughnut',
    data: {
      labels: expenses.map((row) => row.category),
      datasets: [
        {
          data: expenses.map((row) => row.total),
          backgroundColor: expenses.map((_, index) => themeColour(sliceTokens[index % sliceTokens.length])),
          spacing: outlayRing.spacing,
          borderWidth: 0,
        },
      ],
    },
    options: {
      radius: outlayRing.radius,
      cutout: outlayRing.cutout,
      plugins: { legend: { display: false }, tooltip: { callbacks: { label: (item) => money(Number(item.raw)) } } },
    },
  };
  return config as unknown as ChartConfiguration;
}

export function ReportsPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [start, setStart] = useState(thirtyDaysAgoText);
  const [end, setEnd] = useState(todayText);
  const [tab, setTab] = useState<TabId>('analytics');
  const [profitabilityView, setProfitabilityView] = useState(initialProfitabilityView);
  const [loaded, setLoaded] = useState(empty);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let current = true;
    const reload = () => {
      setLoading(true);
      load(start, end)
        .then((values) => current && setLoaded(values))
        .catch((error: unknown) => console.error('Daily Performance load failed:', error))
        .finally(() => current && setLoading(false));
    };
    reload();
    const timer = setInterval(reload, reloadEveryMs);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [start, end]);

  const teamSales = loaded.salesmen.reduce((sum, row) => sum + row.total_sales, 0);
  const teamBills = loaded.salesmen.reduce((sum, row) => sum + row.bill_count, 0);
  const teamCommission = loaded.salesmen.reduce((sum, row) => sum + row.commission_earned, 0);
  const revenue = loaded.pnl?.revenue ?? loaded.daily.reduce((sum, row) => sum + row.sales, 0);
  const cogs = loaded.pnl?.cogs ?? loaded.periodCogs;
  const gross = loaded.pnl?.gross ?? revenue - cogs;
  const expenses = loaded.pnl?.expenses ?? 0;
  const net = loaded.pnl?.net ?? gross - expenses;

  return (
    <main class="page-wrapper reports-page" aria-busy={loading}>
      <div class="page-header">
        <div>
          <div class="reports-card-title">
            <h1 class="page-title">Performance Analytics</h1>
            {loading && <RefreshCw size={18} class="spin" />}
          </div>
          <p class="page-subtitle">Executive statements, margins, CRM insights, and dynamic tax exports</p>
        </div>
        <div class="reports-period">
          Period:
          <input
            class="input"
            type="date"
            aria-label="Start"
            max={end}
            value={start}
            onInput={(e) => setStart(e.currentTarget.value)}
          />
          to
          <input
            class="input"
            type="date"
            aria-label="End"
            min={start}
            max={todayText()}
            value={end}
            onInput={(e) => setEnd(e.currentTarget.value)}
          />
          <ExportMenu period={{ start, end }} summary={loaded.gst} />
        </div>
      </div>

      <div class="reports-tabs">
        {tabs.map(([id, label]) => (
          <button key={id} class={`btn ${tab === id ? 'btn-primary' : 'btn-secondary'}`} onClick={() => setTab(id)}>
            {id === 'audit' && <ShieldAlert size={16} class="figure-yellow" />} {label}
          </button>
        ))}
      </div>

      {tab === 'analytics' && (
        <>
          <div class="stat-grid reports-four" data-tab="analytics">
            <div class="stat-card-glass" data-figure="day-revenue">
              <div class="stat-label">Daily Revenue ({end})</div>
              <div class="stat-value">{money(teamSales || (loaded.stats?.total_sales ?? 0))}</div>
              <div class="figure-note">{teamBills || (loaded.stats?.total_bills ?? 0)} completed bills</div>
            </div>
            <div class="stat-card-glass" data-figure="day-cogs">
              <div class="stat-label">Daily Cost of Goods Sold</div>
              <div class="stat-value figure-red">{money(loaded.dayCogs)}</div>
              <div class="figure-note">Dynamic buy cost calculation</div>
            </div>
            <div class="stat-card-glass" data-figure="day-commission">
              <div class="stat-label">Daily Commissions</div>
              <div class="stat-value figure-yellow">
                {money(teamCommission || (loaded.stats?.total_commission ?? 0))}
              </div>
              <div class="figure-note">Team performance costs</div>
            </div>
            <div class="stat-card-glass" data-figure="day-gst">
              <div class="stat-label">Daily GST Collected</div>
              <div class="stat-value">{money(loaded.stats?.total_gst ?? 0)}</div>
              <div class="figure-note">Tax liability for this day</div>
            </div>
          </div>
          <div class="reports-pair">
            <section class="card card-lg">
              <h2 class="reports-card-title">Sales Volume by Hour</h2>
              <ChartCanvas height={300} config={() => hourChart(loaded.hours)} />
            </section>
            <section class="card card-lg">
              <h2 class="reports-card-title">Top Moving Products</h2>
              <ChartCanvas height={300} config={() => productChart(loaded.products)} />
            </section>
          </div>
          <section class="card card-lg reports-section">
            <h2 class="reports-card-title">Sales Performance Leaderboard ({end})</h2>
            {loaded.salesmen.length === 0 ? (
              <p class="reports-empty">No salesman transactions logged on this day</p>
            ) : (
              <table class="reports-table">
                <thead>
                  <tr>
                    <th>Rank</th>
                    <th>Salesman</th>
                    <th>Bills</th>
                    <th>Total Volume</th>
                    <th>Commission</th>
                  </tr>
                </thead>
                <tbody>
                  {loaded.salesmen.map((row, index) => (
                    <tr key={`${row.salesman_id}-${row.salesman_name}`}>
                      <td class={index === 0 ? 'figure-yellow' : 'figure-note'}>
                        {index === 0 ? '🏆 #1' : `#${index + 1}`}
                      </td>
                      <td>{row.salesman_name}</td>
                      <td>{row.bill_count}</td>
                      <td class="figure-green">{money(row.total_sales)}</td>
                      <td class="figure-yellow">{money(row.commission_earned)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </section>
        </>
      )}

      {tab === 'pnl' && (
        <>
          <div class="stat-grid reports-four" data-tab="pnl">
            <div class="stat-card-glass" data-figure="period-revenue">
              <div class="stat-label">Total Revenue (Period)</div>
              <div class="stat-value figure-green">{money(revenue)}</div>
              <div class="figure-note">Dynamic dynamic POS ledger</div>
            </div>
            <div class="stat-card-glass" data-figure="period-cogs">
              <div class="stat-label">Base Cost of Goods (COGS)</div>
              <div class="stat-value figure-red">-{money(cogs)}</div>
              <div class="figure-note">Stock purchase cost joined</div>
            </div>
            <div class="stat-card-glass" data-figure="period-expenses">
              <div class="stat-label">Store Operation Costs</div>
              <div class="stat-value figure-red">-{money(expenses)}</div>
              <div class="figure-note">Salaries, Rent &amp; Utility bills</div>
            </div>
            <div class={`stat-card-glass ${net >= 0 ? 'edge-green' : 'edge-red'}`} data-figure="period-net">
              <div class="stat-label">Net Profit / Margin</div>
              <div class={`stat-value ${net >= 0 ? 'figure-green' : 'figure-red'}`}>
                {net < 0 ? `-${money(Math.abs(net))}` : money(net)}
              </div>
              <div class="figure-note">{marginText(net, revenue)}% net profit margin</div>
            </div>
          </div>
          <div class="reports-pair reports-pair-wide">
            <section class="card card-lg">
              <h2 class="reports-card-title">Financial Performance Trend</h2>
              <ChartCanvas height={300} config={() => trendChart(loaded.daily, money)} />
            </section>
            <section class="card card-lg">
              <h2 class="reports-card-title">Operational Outlays</h2>
              {loaded.expenses.length === 0 ? (
                <p class="reports-empty">No expenses logged for this range</p>
              ) : (
                <>
                  <ChartCanvas height={180} config={() => outlayChart(loaded.expenses, money)} />
                  {loaded.expenses.map((row, index) => (
                    <div class="outlay-line" key={row.category}>
                      <span class={`outlay-dot outlay-dot-${index % sliceTokens.length}`} />
                      {row.category}
                      <strong>{money(row.total)}</strong>
                    </div>
                  ))}
                </>
              )}
            </section>
          </div>
        </>
      )}

      {tab === 'heatmap' && <HeatmapTab start={start} end={end} daily={loaded.daily} money={money} />}
      {tab === 'profitability' && (
        <ProfitabilityTab
          products={loaded.profitability}
          money={money}
          view={profitabilityView}
          onView={setProfitabilityView}
        />
      )}
      {tab === 'crm' && (
        <CrmTab tags={loaded.tags} redeemers={loaded.redeemers} rupeesPerPoint={loaded.rupeesPerPoint} money={money} />
      )}
      {tab === 'gst' && <GstTaxCenterTab money={money} />}
      {tab === 'history' && <BillHistoryPanel />}
      {tab === 'audit' && <AuditTab />}
    </main>
  );
}
