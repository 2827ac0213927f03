// "Daily Performance": the period's last day, its figures, its sales by hour, its top products
// and the salesmen's leaderboard.
import type { CartesianScaleOptions, ChartConfiguration, FontSpec, Plugin, Scale } from 'chart.js';
import { toFont } from 'chart.js/helpers';
import type { DayStats, HourlySales, SalesmanPerformance, TopProduct } from '../billing/billService';
import { ChartCanvas, hoverColumnShade, themeColour } from './ChartCanvas';
import { formatKiloAmount } from './formatKiloAmount';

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

function productChart(products: TopProduct[]): ChartConfiguration {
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

export function DailyPerformanceTab(props: {
  end: string;
  stats: DayStats | null;
  salesmen: SalesmanPerformance[];
  products: TopProduct[];
  hours: HourlySales[];
  dayCogs: number;
  money: (amount: number) => string;
}) {
  const { end, stats, salesmen, money } = props;
  const teamSales = salesmen.reduce((sum, row) => sum + row.total_sales, 0);
  const teamBills = salesmen.reduce((sum, row) => sum + row.bill_count, 0);
  const teamCommission = salesmen.reduce((sum, row) => sum + row.commission_earned, 0);
  return (
    <>
      <div class="stat-grid reports-four" data-tab="analytics">
        <div class="stat-card-glass" data-figure="day-revenue">
          <div class="stat-label reports-stat-label">Daily Revenue ({end})</div>
          <div class="stat-value">{money(teamSales || (stats?.total_sales ?? 0))}</div>
          <div class="figure-note">{teamBills || (stats?.total_bills ?? 0)} completed bills</div>
        </div>
        <div class="stat-card-glass" data-figure="day-cogs">
          <div class="stat-label reports-stat-label">Daily Cost of Goods Sold</div>
          <div class="stat-value figure-red">{money(props.dayCogs)}</div>
          <div class="figure-note">Dynamic buy cost calculation</div>
        </div>
        <div class="stat-card-glass" data-figure="day-commission">
          <div class="stat-label reports-stat-label">Daily Commissions</div>
          <div class="stat-value figure-yellow">{money(teamCommission || (stats?.total_commission ?? 0))}</div>
          <div class="figure-note">Team performance costs</div>
        </div>
        <div class="stat-card-glass" data-figure="day-gst">
          <div class="stat-label reports-stat-label">Daily GST Collected</div>
          <div class="stat-value">{money(stats?.total_gst ?? 0)}</div>
          <div class="figure-note">Tax liability for this day</div>
        </div>
      </div>
      <div class="reports-pair">
        <section class="card card-lg">
          <h2 class="reports-card-title">Sales Volume by Hour</h2>
          <ChartCanvas height={300} config={() => hourChart(props.hours)} />
        </section>
        <section class="card card-lg">
          <h2 class="reports-card-title">Top Moving Products</h2>
          <ChartCanvas height={300} config={() => productChart(props.products)} />
        </section>
      </div>
      <section class="card card-lg reports-section">
        <h2 class="reports-card-title">Sales Performance Leaderboard ({end})</h2>
        {salesmen.length === 0 ? (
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
              {salesmen.map((row, index) => (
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
  );
}
