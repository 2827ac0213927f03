// "CRM & Loyalty": the customer tags and the top reward redeemers, over all time.
import type { ChartConfiguration } from 'chart.js';
import type { ChartSlice, SalesRedeemer } from '../billing/billService';
import { ChartCanvas, donutRing, themeColour } from './ChartCanvas';

const tagRing = donutRing(60, 80, 3);

function tagChart(tags: ChartSlice[]): ChartConfiguration {
  const config: ChartConfiguration<'doughnut'> = {
    type: 'doughnut',
    data: {
      labels: tags.map((tag) => tag.name),
      datasets: [
        {
          data: tags.map((tag) => tag.value),
          backgroundColor: tags.map((tag) => themeColour(tag.color)),
          spacing: tagRing.spacing,
          borderWidth: 0,
        },
      ],
    },
    options: { radius: tagRing.radius, cutout: tagRing.cutout, plugins: { legend: { display: false } } },
  };
  return config as unknown as ChartConfiguration;
}

export function CrmTab(props: {
  tags: ChartSlice[];
  redeemers: SalesRedeemer[];
  rupeesPerPoint: number;
  money: (amount: number) => string;
}) {
  const points = props.redeemers.reduce((sum, row) => sum + row.points, 0);
  return (
    <div class="reports-pair">
      <section class="card card-lg">
        <h2 class="reports-card-title">RFM Customer Segments</h2>
        <ChartCanvas height={220} config={() => tagChart(props.tags)} />
        {props.tags.map((tag) => (
          <div class="outlay-line" key={tag.name}>
            {/* The tag's own colour, as the core names it. */}
            <span class="outlay-dot" style={{ background: tag.color }} />
            {tag.name}
            <strong>{tag.value} accounts</strong>
          </div>
        ))}
      </section>
      <section class="card card-lg">
        <h2 class="reports-card-title">Loyalty Campaign Ledger</h2>
        <div class="reports-pair">
          <div data-figure="redeemers">
            <div class="stat-label reports-stat-label">Total Redeemers</div>
            <div class="stat-value">{props.redeemers.length}</div>
          </div>
          <div data-figure="redeemed">
            <div class="stat-label reports-stat-label">Total Points Redeemed</div>
            <div class="stat-value">{points} pts</div>
          </div>
        </div>
        <h3 class="reports-card-title reports-section">Top Reward Redeemers</h3>
        {props.redeemers.length === 0 ? (
          <p class="reports-empty">No redemptions in this period</p>
        ) : (
          <table class="reports-table">
            <thead>
              <tr>
                <th>Customer</th>
                <th>Points Redeemed</th>
                <th>Cash Saved</th>
              </tr>
            </thead>
            <tbody>
              {props.redeemers.map((row) => (
                <tr key={row.name}>
                  <td>{row.name}</td>
                  <td>{row.points} pts</td>
                  <td class="figure-green">{props.money(row.points * props.rupeesPerPoint)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}
