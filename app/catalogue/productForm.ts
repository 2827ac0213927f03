// The inventory product form: its empty record and the checks before a save.
import { fitsBarcodeFormat } from './barcodes';
import type { NewProduct, Product } from './productService';

export type ProductFormRecord = NewProduct & { id?: number };

export const emptyProductForm: ProductFormRecord = {
  barcode: '',
  barcode_format: 'CODE128',
  name: '',
  short_name: '',
  category: 'General',
  sub_category: 'Miscellaneous',
  purchase_price: 0,
  mrp: 0,
  selling_price: 0,
  stock_quantity: 0,
  reorder_point: 5,
  uom: 'PC',
  hsn_code: '',
  gst_rate: 0,
  company: '',
  brand: '',
  is_quick_add: 0,
  supplier_id: null,
  image_key: '',
};

export const offeredBarcodeFormats = ['CODE128', 'EAN-13', 'EAN-8', 'UPC-A'] as const;

export const unusualPriceLimit = 1_000_000;

// The first refusal of the form, or nothing. An existing product's unchanged barcode is kept
// whatever the chosen format says of it.
export function productFormRefusal(form: ProductFormRecord, format: string, saved?: Product): string | undefined {
  if (!form.name.trim()) return 'Product name is required';
  if (!(form.selling_price > 0)) return 'Selling price must be greater than ₹0';
  if (!Number.isInteger(form.stock_quantity)) return 'Stock must be a whole number';
  if (!Number.isInteger(form.reorder_point)) return 'Reorder level must be a whole number';
  const barcode = form.barcode ?? '';
  const checked = saved ? barcode !== (saved.barcode ?? '') : barcode !== '';
  if (checked && barcode && !fitsBarcodeFormat(barcode, format))
    return `Barcode "${barcode}" is not a valid ${format} code`;
  return undefined;
}
