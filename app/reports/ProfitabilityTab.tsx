// "Itemized Product Profitability Analysis": every product's period sales at its current prices.
import { useState } from 'preact/hooks';
import type { ProductProfit } from '../billing/records';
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

export function ProfitabilityTab({
  products,
  money,
}: {
  products: ProductProfit[];
  money: (amount: number) => string;
}) {
  const [search, setSearch] = useState('');
  const [sortKey, setSortKey] = useState<ProfitSortKey>('units_sold');
  const [ascending, setAscending] = useState(false);
  const rows = profitabilityRows(products, search, sortKey, ascending);

  function sortBy(key: ProfitSortKey) {
    if (key === sortKey) setAscending(!ascending);
    else {
      setSortKey(key);
      setAscending(false);
    }
  }

  return (
    <section class="card card-lg">
      <div class="page-header">
        <h2 class="reports-card-title">Itemized Product Profitability Analysis</h2>
        <input
          class="input search-input"
          placeholder="Search product description..."
          value={search}
          onInput={(event) => setSearch(event.currentTarget.value)}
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
