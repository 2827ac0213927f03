// The catalogue's core commands: barcode rules, the product table, suppliers with their
// purchase orders, and dead stock.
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

export interface StockAdjustment {
  product_id: number;
  quantity_change: number;
  reason: string;
}

// One row of `suppliers`; `gstin` as listed falls back to the older `gst_number`.
export interface Supplier {
  id: number;
  name: string;
  contact_person: string | null;
  phone: string;
  email: string | null;
  address: string | null;
  gstin: string;
  gst_number: string | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export type NewSupplier = Pick<Supplier, 'name' | 'phone'> &
  Partial<Pick<Supplier, 'contact_person' | 'email' | 'address' | 'gstin' | 'is_active'>>;

export type SupplierFields = Partial<
  Pick<Supplier, 'name' | 'contact_person' | 'phone' | 'email' | 'address' | 'gstin' | 'is_active'>
>;

export type PurchaseOrderStatus = 'DRAFT' | 'SENT' | 'RECEIVED' | 'CANCELLED';

export interface PurchaseOrder {
  id: number;
  supplier_id: number;
  status: PurchaseOrderStatus;
  total_amount: number;
  expected_date: string | null;
  created_at: string;
  supplier_name: string;
}

export interface PurchaseOrderItem {
  id: number;
  po_id: number;
  product_id: number;
  quantity: number;
  purchase_price: number;
  received_quantity: number;
  created_at: string;
  product_name: string;
}

export interface OrderFormLine {
  product_id: number;
  product_name: string;
  quantity: number;
  purchase_price: number;
}

export interface OrderForm {
  supplier_id: number;
  items: OrderFormLine[];
}

export interface ReceiptLine {
  id: number;
  received: number;
  product_id: number;
  purchase_price?: number;
}

export interface DeadStockReportRow {
  id: number;
  name: string;
  stock_quantity: number;
  mrp: number;
  last_sold_date: string | null;
  days_idle: number;
}

export const catalogueCommands = {
  'barcodes.detect': command<{ text: string }, BarcodeCheck>(),
  'barcodes.generate': command<{ format: string }, string>(),
  'barcodes.fitsFormat': command<{ text: string; format: string }, boolean>(),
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
  'products.adjustStock': command<{ adjustment: StockAdjustment }, null>(),
  'suppliers.getAll': command<Record<string, never>, Supplier[]>(),
  'suppliers.add': command<{ supplier: NewSupplier }, null>(),
  'suppliers.update': command<{ id: number; fields: SupplierFields }, null>(),
  'suppliers.deactivate': command<{ id: number }, null>(),
  'purchaseOrders.getAll': command<Record<string, never>, PurchaseOrder[]>(),
  'purchaseOrders.create': command<{ order: OrderForm }, number>(),
  'purchaseOrders.setStatus': command<{ id: number; status: PurchaseOrderStatus }, null>(),
  'purchaseOrders.getItems': command<{ id: number }, PurchaseOrderItem[]>(),
  'purchaseOrders.receive': command<{ id: number; lines: ReceiptLine[] }, null>(),
  'deadStock.get': command<Record<string, never>, Product[]>(),
  'deadStock.report': command<{ minDays?: number }, DeadStockReportRow[]>(),
};

export const runCatalogueCommand = commandRunner(catalogueCommands);
