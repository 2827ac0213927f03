// "Add New Product" / "Edit Product": the product form with its barcode, picture and label preview.
import { Printer, RefreshCw } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { decimalOf } from '../frame/numberText';
import { BarcodeView } from '../printing/BarcodeView';
import { generateBarcode } from './barcodes';
import { ProductImageUploader } from './ProductImageUploader';
import { offeredBarcodeFormats, type ProductFormRecord } from './productForm';
import type { Supplier } from './supplierService';

interface ProductFormDialogProps {
  form: ProductFormRecord;
  format: string;
  suppliers: Supplier[];
  onChange: (form: ProductFormRecord) => void;
  onFormat: (format: string) => void;
  onPicture: (key: string) => void;
  onUploadStarted: (upload: Promise<string | undefined>) => void;
  onLabels: () => void;
  onSave: () => void;
  onClose: () => void;
}

export function ProductFormDialog(props: ProductFormDialogProps) {
  const { form, format, suppliers, onChange, onFormat, onPicture, onUploadStarted, onLabels, onSave, onClose } = props;
  const set = (fields: Partial<ProductFormRecord>) => onChange({ ...form, ...fields });
  const text = (event: Event) => (event.currentTarget as HTMLInputElement).value;
  type NumberKey = 'purchase_price' | 'mrp' | 'selling_price' | 'stock_quantity' | 'reorder_point';
  const number = (
    id: string,
    label: string,
    key: NumberKey,
    attributes: { min: number; max: number; step?: number; inputMode?: 'numeric' },
  ) => (
    <label class="input-group">
      <span class="input-label">{label}</span>
      <NumberField
        id={id}
        class="input"
        {...attributes}
        value={form[key]}
        read={decimalOf}
        onValue={(value) => set({ [key]: value })}
      />
    </label>
  );
  const { amount, quantity } = figureBounds();
  const money = { max: amount, step: 0.01 };
  const units = { min: 0, max: quantity, step: 1, inputMode: 'numeric' as const };
  return (
    <Dialog
      label={form.id ? 'Edit Product' : 'Add New Product'}
      class="inventory-dialog product-dialog"
      onOverlayClick={onClose}
    >
      <h2 class="inventory-dialog-title">{form.id ? 'Edit Product' : 'Add New Product'}</h2>
      <div class="product-form-grid">
        <label class="input-group product-form-wide">
          <span class="input-label">Product Name</span>
          <input
            id="product-name"
            class="input"
            placeholder="Product name"
            value={form.name}
            onInput={(e) => set({ name: text(e) })}
          />
        </label>
        <div class="input-group">
          <span class="input-label">Barcode</span>
          <div class="product-barcode-row">
            <input
              id="product-barcode"
              class="input"
              readOnly
              placeholder="Auto-generated"
              value={form.barcode ?? ''}
            />
            <button
              class="btn btn-ghost btn-icon"
              title="Regenerate barcode"
              onClick={() => set({ barcode: generateBarcode(format) })}
            >
              <RefreshCw size={14} />
            </button>
          </div>
          {form.barcode && <BarcodeView value={form.barcode} format={format} />}
        </div>
        <div class="input-group">
          <span class="input-label">Barcode Format</span>
          <div class="product-barcode-row">
            <select
              id="product-barcode-format"
              class="select"
              value={format}
              onChange={(e) => onFormat((e.currentTarget as HTMLSelectElement).value)}
            >
              {offeredBarcodeFormats.map((choice) => (
                <option key={choice} value={choice}>
                  {choice}
                </option>
              ))}
            </select>
            <button class="btn btn-secondary btn-sm" title="Print label" onClick={onLabels}>
              <Printer size={14} /> Labels
            </button>
          </div>
        </div>
        <label class="input-group">
          <span class="input-label">Category</span>
          <input
            id="product-category"
            class="input"
            value={form.category}
            onInput={(e) => set({ category: text(e) })}
          />
        </label>
        <label class="input-group">
          <span class="input-label">Supplier</span>
          <select
            id="product-supplier"
            class="select"
            value={form.supplier_id ?? ''}
            onChange={(e) => {
              const chosen = (e.currentTarget as HTMLSelectElement).value;
              set({ supplier_id: chosen ? Number(chosen) : null });
            }}
          >
            <option value="">Select Supplier</option>
            {suppliers.map((supplier) => (
              <option key={supplier.id} value={supplier.id}>
                {supplier.name}
              </option>
            ))}
          </select>
        </label>
        <label class="input-group">
          <span class="input-label">Quick Add (POS Grid)</span>
          <span class="product-check">
            <input
              id="product-quick-add"
              type="checkbox"
              checked={Boolean(form.is_quick_add)}
              onChange={(e) => set({ is_quick_add: (e.currentTarget as HTMLInputElement).checked ? 1 : 0 })}
            />
            Show in POS quick-add grid
          </span>
        </label>
        {number('product-purchase-price', 'Purchase Price (Cost)', 'purchase_price', { ...money, min: 0 })}
        {number('product-mrp', 'MRP', 'mrp', { ...money, min: 0 })}
        {number('product-selling-price', 'Selling Price *', 'selling_price', { ...money, min: 0.01 })}
        {number('product-stock', 'Initial Stock', 'stock_quantity', units)}
        {number('product-reorder', 'Reorder Level', 'reorder_point', units)}
        <div class="input-group">
          <span class="input-label">Product Image</span>
          <ProductImageUploader
            product={form}
            onUploaded={onPicture}
            onRemoved={() => onPicture('')}
            onUploadStarted={onUploadStarted}
          />
        </div>
      </div>
      <div class="inventory-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" onClick={onSave}>
          Save Product
        </button>
      </div>
    </Dialog>
  );
}
