import { describe, expect, it } from 'vitest';
import type { ProductProfit } from '../billing/billService';
import { heatmapDays, heatmapLevel, profitabilityRows } from './periodViews';

describe('the heatmap', () => {
  it.each([
    [0, 0],
    [0.5, 1],
    [1499.99, 1],
    [1500, 2],
    [4000, 3],
    [7999, 3],
    [8000, 4],
  ])('shades %d rupees at level %d', (sales, level) => expect(heatmapLevel(sales)).toBe(level));

  it('has one cell per day of the period, across a month end, days without rows at 0', () => {
    const days = heatmapDays('2026-01-30', '2026-02-02', [{ date: '2026-01-31', sales: 500, count: 2 }]);
    expect(days).toEqual([
      { date: '2026-01-30', sales: 0, count: 0 },
      { date: '2026-01-31', sales: 500, count: 2 },
      { date: '2026-02-01', sales: 0, count: 0 },
      { date: '2026-02-02', sales: 0, count: 0 },
    ]);
    expect(heatmapDays('2026-01-01', '2026-01-31', [])).toHaveLength(31);
    expect(heatmapDays('2026-02-02', '2026-02-01', [])).toEqual([]);
    // However long the period, the drawing is bounded: its last days.
    const bounded = heatmapDays('0002-01-01', '2026-01-31', [], 10);
    expect(bounded.map((day) => day.date)).toEqual(heatmapDays('2026-01-22', '2026-01-31', []).map((day) => day.date));
  });
});

describe('the profitability rows', () => {
  const product = (id: number, name: string, buy: number, sell: number, units: number): ProductProfit => ({
    id,
    name,
    category: 'Grocery',
    purchase_price: buy,
    selling_price: sell,
    units_sold: units,
    revenue: sell * units,
  });
  const products = [product(1, 'Rice', 40, 50, 9), product(2, 'Free Pen', 5, 0, 9), product(3, 'Dal', 120, 100, 2)];

  it('computes profit and margin from the current prices, a free product at 0 %', () => {
    const rows = profitabilityRows(products, '', 'units_sold', false);
    expect(rows.map((row) => [row.name, row.profit, row.margin])).toEqual([
      ['Rice', 90, 20],
      ['Free Pen', -45, 0],
      ['Dal', -40, -20],
    ]);
  });

  it('filters by name without regard to case and sorts either way, ties in loaded order', () => {
    expect(profitabilityRows(products, 'RI', 'margin', true).map((row) => row.name)).toEqual(['Rice']);
    expect(profitabilityRows(products, '', 'margin', true).map((row) => row.name)).toEqual(['Dal', 'Free Pen', 'Rice']);
    expect(profitabilityRows(products, '', 'units_sold', true).map((row) => row.name)).toEqual([
      'Dal',
      'Rice',
      'Free Pen',
    ]);
  });
});
