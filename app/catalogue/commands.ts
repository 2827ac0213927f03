// The catalogue's core commands: barcode rules and the product table.
import { command, commandRunner } from '../core/commandMap';

export type BarcodeFormat = 'EAN-13' | 'EAN-8' | 'UPC-A' | 'CODE128' | 'CODE39';

export interface BarcodeCheck {
  valid: boolean;
  format: BarcodeFormat | null;
  value: string;
}

// One row of `products`.
export interface Product {
  id: number;
  barcode: string | null;
  barcode_format: string;
  name: string;
  short_name: string;
  category: string;
  sub_category: string;
  purchase_price: number;
  mrp: number;
  selling_price: number;
  selling_price_1: number;
  selling_price_2: number;
  selling_price_3: number;
  stock_quantity: number;
  reorder_point: number;
  uom: string;
  hsn_code: string;
  gst_rate: number;
  company: string;
  brand: string;
  is_quick_add: number;
  supplier_id: number | null;
  image_key: string | null;
  created_at: string;
  updated_at: string;
}

// What the product form saves: every field, the barcode and its format possibly blank.
export type NewProduct = Omit<
  Product,
  'id' | 'created_at' | 'updated_at' | 'selling_price_1' | 'selling_price_2' | 'selling_price_3' | 'is_quick_add'
> & { is_quick_add: number | boolean };

export type ProductFields = Partial<Record<keyof Product, string | number | boolean | null>>;

export const catalogueCommands = {
  'barcodes.detect': command<{ text: string }, BarcodeCheck>(),
  'barcodes.generate': command<{ format: string }, string>(),
  'barcodes.internalForId': command<{ id: number }, string>(),
  'products.getAll': command<Record<string, never>, Product[]>(),
  'products.search': command<{ text: string }, Product[]>(),
  'products.getQuickAdd': command<Record<string, never>, Product[]>(),
  'products.getLowStock': command<Record<string, never>, Product[]>(),
  'products.getCategories': command<Record<string, never>, string[]>(),
  'products.getCount': command<Record<string, never>, number>(),
  'products.create': command<{ product: NewProduct }, number>(),
  'products.update': command<{ id: number; fields: ProductFields }, null>(),
  'products.delete': command<{ id: number }, null>(),
};

export const runCatalogueCommand = commandRunner(catalogueCommands);
