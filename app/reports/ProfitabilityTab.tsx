// "Itemized Product Profitability Analysis": every product's period sales at its current prices.
import type { ProductProfit } from '../billing/billService';
import { profitabilityRows, type ProfitSortKey } from './periodViews';

const columns: [string, ProfitSortKey | null][] = [
  ['Product Description', null],
  ['Category', null],
  ['Qty Sold', 'units_sold'],
  ['Buy Price', null],
  ['Sell Price', null],
  ['Gross Revenue', 'revenue'],
  ['Net Profit', 'profit'],
  ['Margin (%)', 'margin'],
];

// The search and the sort belong to the reports screen, so that they outlast a change of tab.
export interface ProfitabilityView {
  search: string;
  sortKey: ProfitSortKey;
  ascending: boolean;
}

export const initialProfitabilityView: ProfitabilityView = { search: '', sortKey: 'units_sold', ascending: false };

// A click on the active header flips the direction; on another, that one sorts, descending.
const sortedBy = (view: ProfitabilityView, key: ProfitSortKey): ProfitabilityView =>
  key === view.sortKey ? { ...view, ascending: !view.ascending } : { ...view, sortKey: key, ascending: false };

export function ProfitabilityTab({
  products,
  money,
  view,
  onView,
}: {
  products: ProductProfit[];
  money: (amount: number) => string;
  view: ProfitabilityView;
  onView: (view: ProfitabilityView) => void;
}) {
  const { search, sortKey, ascending } = view;
  const rows = profitabilityRows(products, search, sortKey, ascending);
  const sortBy = (key: ProfitSortKey) => onView(sortedBy(view, key));

  return (
    <section class="card card-lg">
      <div class="page-header">
        <h2 class="reports-card-title">Itemized Product Profitability Analysis</h2>
        <input
          class="input search-input"
          placeholder="Search product description..."
          value={search}
          onInput={(event) => onView({ ...view, search: event.currentTarget.value })}
        />
      </div>
      <table class="reports-table">
        <thead>
          <tr>
            {columns.map(([label, key]) => (
              <th key={label} class={key ? 'sortable' : ''} onClick={key ? () => sortBy(key) : undefined}>
                {label}
                {key === sortKey && (ascending ? ' ▲' : ' ▼')}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr>
              <td colSpan={8} class="reports-empty">
                No matching product metrics found
              </td>
            </tr>
          ) : (
            rows.map((row) => (
              <tr key={row.id}>
                <td>{row.name}</td>
                <td>{row.category}</td>
                <td>{row.units_sold} units</td>
                <td class="figure-note">{money(row.purchase_price)}</td>
                <td>{money(row.selling_price)}</td>
                <td class="figure-green">{money(row.revenue)}</td>
                <td class="figure-green">{money(row.profit)}</td>
                <td>
                  <span
                    class={`severity-badge ${row.margin > 25 ? 'mode-cash' : row.margin > 15 ? 'margin-mid' : 'margin-low'}`}
                  >
                    {row.margin.toFixed(1)}%
                  </span>
                </td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </section>
  );
}
