// The reports screen's period views: the heatmap's days and shades, and the profitability rows.
import type { DailySales, ProductProfit } from '../billing/billService';
import { localDayText } from '../frame/localTime';

// 0 for no sales, then under 1500, under 4000, under 8000, and above (rupees, never converted).
export function heatmapLevel(sales: number): 0 | 1 | 2 | 3 | 4 {
  if (sales === 0) return 0;
  if (sales < 1500) return 1;
  if (sales < 4000) return 2;
  if (sales < 8000) return 3;
  return 4;
}

// The most days one heatmap draws: a longer period shows its last two years.
export const HEATMAP_MAX_DAYS = 731;

// One cell per calendar day from start to end, at most `limit` of them, the last ones; days
// without a row sold nothing.
export function heatmapDays(start: string, end: string, rows: DailySales[], limit = HEATMAP_MAX_DAYS): DailySales[] {
  const byDate = new Map(rows.map((row) => [row.date, row]));
  const days: DailySales[] = [];
  const [y, m, d] = end.split('-').map(Number);
  const earliest = localDayText(new Date(y, m - 1, d - (limit - 1)));
  const first = start > earliest ? start : earliest;
  const [fy, fm, fd] = first.split('-').map(Number);
  for (let day = new Date(fy, fm - 1, fd); localDayText(day) <= end; day.setDate(day.getDate() + 1)) {
    const date = localDayText(day);
    days.push(byDate.get(date) ?? { date, sales: 0, count: 0 });
  }
  return days;
}

export type ProfitSortKey = 'units_sold' | 'revenue' | 'profit' | 'margin';
export interface ProfitRow extends ProductProfit {
  profit: number;
  margin: number;
}

export function profitabilityRows(
  products: ProductProfit[],
  search: string,
  key: ProfitSortKey,
  ascending: boolean,
): ProfitRow[] {
  const wanted = search.toLowerCase();
  const rows = products
    .filter((product) => product.name.toLowerCase().includes(wanted))
    .map((product) => {
      const unitMargin = product.selling_price - product.purchase_price;
      return {
        ...product,
        profit: unitMargin * product.units_sold,
        margin: product.selling_price === 0 ? 0 : (unitMargin / product.selling_price) * 100,
      };
    });
  // A stable sort keeps the loaded order (most units first) among equal keys.
  return rows.sort((a, b) => (ascending ? a[key] - b[key] : b[key] - a[key]));
}
