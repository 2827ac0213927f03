// The inventory screen's dead stock: products in stock without a sale in the last 30 days.
import { AlertTriangle } from 'lucide-preact';
import type { Product } from './productService';

export function DeadStockTab({ products, money }: { products: Product[]; money: (amount: number) => string }) {
  return (
    <section class="card">
      <div class="card dead-stock-summary">
        <AlertTriangle size={24} class="dead-stock-warning" />
        <div>
          <div class="inventory-strong">Dead Stock Analysis</div>
          <div class="inventory-muted">Items with zero sales in the last 30 days that are currently in stock.</div>
        </div>
      </div>
      <div class="table-wrap">
        <table class="dead-stock-tab-table">
          <thead>
            <tr>
              <th>Product</th>
              <th>Category</th>
              <th class="dead-stock-right">Stock Value</th>
              <th class="dead-stock-right">Quantity</th>
            </tr>
          </thead>
          <tbody>
            {products.map((product) => (
              <tr key={product.id}>
                <td>
                  <div class="inventory-strong">{product.name}</div>
                  <div class="inventory-muted">{product.brand}</div>
                </td>
                <td>
                  <span class="inventory-badge">{product.category}</span>
                </td>
                <td class="dead-stock-right">{money(product.stock_quantity * product.purchase_price)}</td>
                <td class="dead-stock-right dead-stock-value">{product.stock_quantity}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
