// The grid of quick-add products with their stock badges, filtered by name.
import { Zap, X } from 'lucide-preact';
import { useState } from 'preact/hooks';
import type { Product } from '../catalogue/productService';
import { useCurrency } from '../frame/useCurrency';

const categories = [
  'Beverages',
  'Snacks',
  'Dairy',
  'Bakery',
  'Fruits',
  'Vegetables',
  'Meat',
  'Frozen',
  'Personal',
  'Household',
  'Medicines',
  'Electronics',
];
// The accent class of a category; any other category takes the theme's accent.
export const categoryClass = (category: string) =>
  categories.includes(category) ? `category-${category.toLowerCase()}` : 'category-other';

function StockBadge({ product }: { product: Product }) {
  const stock = product.stock_quantity;
  if (stock <= 0) return <span class="stock-badge out">Out of Stock</span>;
  if (stock <= (product.reorder_point || 5)) return <span class="stock-badge low">Low: {stock}</span>;
  return <span class="stock-badge ok">{stock} left</span>;
}

export function QuickAddCard({ products, onAdd }: { products: Product[]; onAdd(product: Product): void }) {
  const { format } = useCurrency();
  const [open, setOpen] = useState(true);
  const [filter, setFilter] = useState('');
  if (products.length === 0) return null;
  const shown = products.filter((product) => product.name.toLowerCase().includes(filter.toLowerCase()));
  return (
    <div class="card register-card quick-add-card">
      <div class="quick-add-head">
        <Zap size={14} />
        <span class="quick-add-title">QUICK ADD</span>
        <span class="quick-add-count">{shown.length}</span>
        <button class="btn btn-ghost btn-sm quick-add-toggle" onClick={() => setOpen(!open)}>
          {open ? <X size={14} /> : 'Show'}
        </button>
      </div>
      {open && (
        <>
          <div class="register-box">
            <input
              class="input"
              placeholder="Filter quick-add items..."
              value={filter}
              onInput={(e) => setFilter(e.currentTarget.value)}
            />
            {filter && (
              <button
                class="btn btn-ghost btn-icon register-box-clear"
                aria-label="Clear filter"
                onClick={() => setFilter('')}
              >
                <X size={14} />
              </button>
            )}
          </div>
          <div class="quick-add-grid">
            {shown.map((product) => {
              const out = product.stock_quantity <= 0;
              return (
                <button
                  key={product.id}
                  class={out ? 'quick-add-btn out-of-stock' : 'quick-add-btn'}
                  disabled={out}
                  title={out ? 'Out of stock' : `${product.name} — Stock: ${product.stock_quantity}`}
                  onClick={() => onAdd(product)}
                >
                  <span class={`quick-add-accent ${categoryClass(product.category)}`} />
                  <span class="quick-add-name">{product.name}</span>
                  <span class="quick-add-price">{format(product.selling_price ?? 0, { legacyDecimals: 0 })}</span>
                  <StockBadge product={product} />
                </button>
              );
            })}
          </div>
        </>
      )}
    </div>
  );
}
