// "Performance Analytics": the figures of a chosen period in tabs, reloaded every 30 s.
import { RefreshCw, ShieldAlert } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { useCurrency } from '../frame/useCurrency';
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
import { emptyReports, loadReports } from './reportReads';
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

export function ReportsPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [start, setStart] = useState(thirtyDaysAgoText);
  const [end, setEnd] = useState(todayText);
  const [tab, setTab] = useState<TabId>('analytics');
  const [profitabilityView, setProfitabilityView] = useState(initialProfitabilityView);
  const [loaded, setLoaded] = useState(emptyReports);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let current = true;
    const reload = () => {
      setLoading(true);
      loadReports(start, end, todayText())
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
