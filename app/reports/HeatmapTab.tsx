// "Sales Heatmap Calendar": one cell per day of the period, seven to a row from the start day.
import type { DailySales } from '../billing/billService';
import { formatKiloAmount } from './formatKiloAmount';
import { heatmapDays, heatmapLevel } from './periodViews';

// One formatter for every cell: made afresh per call, a year's cells take a third of a second.
const dayLabel = new Intl.DateTimeFormat('en-IN', { day: 'numeric', month: 'short' });

export function HeatmapTab(props: {
  start: string;
  end: string;
  daily: DailySales[];
  money: (amount: number) => string;
}) {
  const days = heatmapDays(props.start, props.end, props.daily);
  return (
    <section class="card card-lg">
      <div class="page-header">
        <h2 class="reports-card-title">Sales Heatmap Calendar</h2>
        <span class="figure-note">Showing last {days.length} days contribution</span>
      </div>
      <div class="heatmap-grid">
        {days.map((day) => {
          const [y, m, d] = day.date.split('-').map(Number);
          const label = dayLabel.format(new Date(y, m - 1, d));
          return (
            <div
              key={day.date}
              class={`heatmap-cell heat-${heatmapLevel(day.sales)}${day.sales > 4000 ? ' heatmap-bright' : ''}`}
              title={`${day.date}: ${props.money(day.sales)} (${day.count} bills)`}
            >
              <span>{label}</span>
              {day.sales > 0 && <span class="heatmap-amount">{formatKiloAmount(day.sales, 1)}</span>}
            </div>
          );
        })}
      </div>
      <div class="heatmap-legend figure-note">
        Less Sales
        {[0, 1, 2, 3, 4].map((level) => (
          <span key={level} class={`heatmap-swatch heat-${level}`} />
        ))}
        More Sales
      </div>
    </section>
  );
}
