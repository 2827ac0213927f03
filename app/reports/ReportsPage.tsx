// "Performance Analytics": the figures of a chosen period in tabs, reloaded every 30 s.
import { RefreshCw, ShieldAlert } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import * as bills from '../billing/billService';
import { getLoyaltyConfig } from '../customers/loyaltyService';
import { useCurrency } from '../frame/useCurrency';
import { getExpensesByCategory, type ExpenseCategoryTotal } from '../operations/expensesService';
import { AuditTab } from './AuditTab';
import { BillHistoryPanel } from './BillHistoryPanel';
import { CrmTab } from './CrmTab';
import { DailyPerformanceTab } from './DailyPerformanceTab';
import { ExportMenu } from './ExportMenu';
import { GstTaxCenterTab } from './GstTaxCenterTab';
import { HeatmapTab } from './HeatmapTab';
import { DateField } from '../frame/DateField';
import { initialProfitabilityView, ProfitabilityTab } from './ProfitabilityTab';
import { ProfitLossTab } from './ProfitLossTab';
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
  stats: bills.DayStats | null;
  salesmen: bills.SalesmanPerformance[];
  products: bills.TopProduct[];
  hours: bills.HourlySales[];
  dayCogs: number;
  periodCogs: number;
  daily: bills.DailySales[];
  gst: bills.GstPeriodSummary | null;
  expenses: ExpenseCategoryTotal[];
  pnl: bills.PnLFigures | null;
  profitability: bills.ProductProfit[];
  tags: bills.ChartSlice[];
  redeemers: bills.SalesRedeemer[];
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
          <DateField label="Start" max={end} value={start} onChange={setStart} />
          to
          <DateField label="End" min={start} max={todayText()} value={end} onChange={setEnd} />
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
        <DailyPerformanceTab
          end={end}
          stats={loaded.stats}
          salesmen={loaded.salesmen}
          products={loaded.products}
          hours={loaded.hours}
          dayCogs={loaded.dayCogs}
          money={money}
        />
      )}
      {tab === 'pnl' && (
        <ProfitLossTab
          pnl={loaded.pnl}
          daily={loaded.daily}
          periodCogs={loaded.periodCogs}
          expenses={loaded.expenses}
          money={money}
        />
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
