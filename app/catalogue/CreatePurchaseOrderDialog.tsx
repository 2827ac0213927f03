// " Create New Purchase Order": a supplier, products found by name or barcode, quantities and costs.
import { PackagePlus, ShoppingCart, X } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { showToast } from '../frame/toast';
import type { Product } from './productService';
import { orderedQuantityField, unitPriceField } from './purchaseForm';
import type { OrderForm, Supplier } from './supplierService';

interface CreatePurchaseOrderDialogProps {
  form: OrderForm;
  suppliers: Supplier[];
  products: Product[];
  money: (amount: number) => string;
  onChange: (form: OrderForm) => void;
  onCreate: () => void;
  onClose: () => void;
}

export function CreatePurchaseOrderDialog(props: CreatePurchaseOrderDialogProps) {
  const { form, suppliers, products, money, onChange, onCreate, onClose } = props;
  const [searchText, setSearchText] = useState('');
  const needle = searchText.toLowerCase();
  const found = searchText
    ? products
        .filter((p) => p.name.toLowerCase().includes(needle) || (p.barcode ?? '').includes(searchText))
        .slice(0, 5)
    : [];
  const total = form.items.reduce((sum, item) => sum + item.quantity * item.purchase_price, 0);
  const setLine = (index: number, fields: Partial<OrderForm['items'][number]>) =>
    onChange({ ...form, items: form.items.map((item, i) => (i === index ? { ...item, ...fields } : item)) });

  function pick(product: Product) {
    if (form.items.some((item) => item.product_id === product.id)) {
      showToast('Product already added', 'info');
      return;
    }
    onChange({
      ...form,
      items: [
        ...form.items,
        { product_id: product.id, product_name: product.name, quantity: 1, purchase_price: product.purchase_price },
      ],
    });
    setSearchText('');
  }

  return (
    <Dialog label="Create New Purchase Order" class="inventory-dialog purchase-dialog" onOverlayClick={onClose}>
      <div class="inventory-dialog-head">
        <h2 class="inventory-dialog-title">
          <ShoppingCart size={18} /> Create New Purchase Order
        </h2>
        <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
          <X size={16} />
        </button>
      </div>
      <div class="purchase-columns">
        <div class="inventory-form">
          <label class="input-group">
            <span class="input-label">Select Supplier</span>
            <select
              id="po-supplier"
              class="select"
              value={form.supplier_id}
              onChange={(e) => onChange({ ...form, supplier_id: Number((e.currentTarget as HTMLSelectElement).value) })}
            >
              <option value={0}>Choose Supplier</option>
              {suppliers.map((s) => (
                <option key={s.id} value={s.id}>
                  {s.name} ({s.contact_person})
                </option>
              ))}
            </select>
          </label>
          <label class="input-group">
            <span class="input-label">Add Products</span>
            <input
              id="po-product-search"
              class="input"
              placeholder="Search product..."
              value={searchText}
              onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
            />
          </label>
          {found.map((product) => (
            <button key={product.id} class="dropdown-item purchase-found" onClick={() => pick(product)}>
              {product.name} <span class="inventory-muted">({product.brand})</span>
            </button>
          ))}
          <div class="card purchase-summary">
            <div class="stat-label">PO SUMMARY</div>
            <div class="purchase-summary-row">
              <span>Items Count</span>
              <strong>{form.items.length}</strong>
            </div>
            <div class="purchase-summary-row">
              <span>Total Amount</span>
              <strong>{money(total)}</strong>
            </div>
          </div>
        </div>
        <div>
          <div class="stat-label">SELECTED ITEMS</div>
          {form.items.length === 0 ? (
            <div class="inventory-empty">
              <PackagePlus size={28} />
              <div>No items added to this PO yet.</div>
            </div>
          ) : (
            form.items.map((item, index) => (
              <div key={item.product_id} class="purchase-line">
                <span class="inventory-strong purchase-line-name">{item.product_name}</span>
                <NumberField
                  class="input purchase-quantity"
                  inputMode="numeric"
                  aria-label="Quantity"
                  min={1}
                  max={figureBounds().quantity}
                  value={item.quantity}
                  read={orderedQuantityField}
                  onValue={(quantity) => setLine(index, { quantity })}
                />
                <NumberField
                  class="input purchase-price"
                  aria-label="Unit price"
                  min={0}
                  max={figureBounds().amount}
                  value={item.purchase_price}
                  read={unitPriceField}
                  onValue={(purchase_price) => setLine(index, { purchase_price })}
                />
                <span class="purchase-line-total">{money(item.quantity * item.purchase_price)}</span>
                <button
                  class="btn btn-ghost btn-icon inventory-danger"
                  aria-label="Remove"
                  onClick={() => onChange({ ...form, items: form.items.filter((_, i) => i !== index) })}
                >
                  <X size={14} />
                </button>
              </div>
            ))
          )}
        </div>
      </div>
      <div class="inventory-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" disabled={form.items.length === 0} onClick={onCreate}>
          <ShoppingCart size={14} /> Create Order
        </button>
      </div>
    </Dialog>
  );
}
