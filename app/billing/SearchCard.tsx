// The register's search box and the products it found.
import { Search, X } from 'lucide-preact';
import { useCurrency } from '../frame/useCurrency';
import { ProductThumbnail } from './ProductThumbnail';
import type { RegisterSearch } from './useRegisterSearch';

export function SearchCard({ search }: { search: RegisterSearch }) {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  return (
    <div class="card register-card">
      <div class="search-bar-wrap">
        <Search size={16} />
        <input
          ref={search.searchBox}
          class="search-input"
          placeholder="Search products by name or scan barcode... (Ctrl+F)"
          value={search.typed}
          onInput={(e) => search.typeSearch(e.currentTarget.value)}
          onKeyDown={(e) => void search.onSearchEnter(e)}
        />
        {search.search && (
          <button class="btn btn-ghost btn-icon" aria-label="Clear search" onClick={() => void search.changeSearch('')}>
            <X size={14} />
          </button>
        )}
      </div>
      {search.search !== '' && search.results.length > 0 && (
        <div class="register-list search-results">
          {search.results.map((product) => (
            <div class="register-list-row" key={product.id} onClick={() => search.add(product)}>
              <ProductThumbnail imageKey={product.image_key} />
              <div class="search-result-body">
                <div class="register-row-name">{product.name}</div>
                <div class="register-row-meta">
                  {product.category} • SKU: {product.barcode} • Stock: {product.stock_quantity}
                </div>
              </div>
              <div class="search-result-price">
                <div class="money-green">{money(product.selling_price ?? 0)}</div>
                <div class="struck">MRP {money(product.mrp)}</div>
              </div>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
