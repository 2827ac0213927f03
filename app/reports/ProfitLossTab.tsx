// "Profit & Loss": the period's revenue, costs and net profit, its sales trend and its
// expenses by category.
import type { ChartConfiguration } from 'chart.js';
import type { DailySales, PnLFigures } from '../billing/billService';
import { marginText } from '../frame/marginText';
import type { ExpenseCategoryTotal } from '../operations/expensesService';
import { areaGradient, ChartCanvas, donutRing, themeColour } from './ChartCanvas';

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

// Without the core's statement the figures come from the period's daily sales and its COGS.
export function ProfitLossTab(props: {
  pnl: PnLFigures | null;
  daily: DailySales[];
  periodCogs: number;
  expenses: ExpenseCategoryTotal[];
  money: (amount: number) => string;
}) {
  const { pnl, daily, money } = props;
  const revenue = pnl?.revenue ?? daily.reduce((sum, row) => sum + row.sales, 0);
  const cogs = pnl?.cogs ?? props.periodCogs;
  const gross = pnl?.gross ?? revenue - cogs;
  const expenses = pnl?.expenses ?? 0;
  const net = pnl?.net ?? gross - expenses;
  return (
    <>
      <div class="stat-grid reports-four" data-tab="pnl">
        <div class="stat-card-glass" data-figure="period-revenue">
          <div class="stat-label reports-stat-label">Total Revenue (Period)</div>
          <div class="stat-value figure-green">{money(revenue)}</div>
          <div class="figure-note">Dynamic dynamic POS ledger</div>
        </div>
        <div class="stat-card-glass" data-figure="period-cogs">
          <div class="stat-label reports-stat-label">Base Cost of Goods (COGS)</div>
          <div class="stat-value figure-red">-{money(cogs)}</div>
          <div class="figure-note">Stock purchase cost joined</div>
        </div>
        <div class="stat-card-glass" data-figure="period-expenses">
          <div class="stat-label reports-stat-label">Store Operation Costs</div>
          <div class="stat-value figure-red">-{money(expenses)}</div>
          <div class="figure-note">Salaries, Rent &amp; Utility bills</div>
        </div>
        <div class={`stat-card-glass ${net >= 0 ? 'edge-green' : 'edge-red'}`} data-figure="period-net">
          <div class="stat-label reports-stat-label">Net Profit / Margin</div>
          <div class={`stat-value ${net >= 0 ? 'figure-green' : 'figure-red'}`}>
            {net < 0 ? `-${money(Math.abs(net))}` : money(net)}
          </div>
          <div class="figure-note">{marginText(net, revenue)}% net profit margin</div>
        </div>
      </div>
      <div class="reports-pair reports-pair-wide">
        <section class="card card-lg">
          <h2 class="reports-card-title">Financial Performance Trend</h2>
          <ChartCanvas height={300} config={() => trendChart(daily, money)} />
        </section>
        <section class="card card-lg">
          <h2 class="reports-card-title">Operational Outlays</h2>
          {props.expenses.length === 0 ? (
            <p class="reports-empty">No expenses logged for this range</p>
          ) : (
            <>
              <ChartCanvas height={180} config={() => outlayChart(props.expenses, money)} />
              {props.expenses.map((row, index) => (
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
  );
}
