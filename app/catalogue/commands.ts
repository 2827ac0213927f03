// The catalogue's core commands: barcode rules, the product table, suppliers with their
// purchase orders, and dead stock.
import { command, commandRunner } from '../core/commandMap';
import type {
  Product,
  PurchaseOrder,
  PurchaseOrderItem,
  PurchaseOrderStatus,
  StockAdjustment,
  Supplier,
} from '../database/records';

export type BarcodeFormat = 'EAN-13' | 'EAN-8' | 'UPC-A' | 'CODE128' | 'CODE39';

export interface BarcodeCheck {
  valid: boolean;
  format: BarcodeFormat | null;
  value: string;
}

// What the product form saves: every field, the barcode and its format possibly blank.
export type NewProduct = Omit<
  Product,
  'id' | 'created_at' | 'updated_at' | 'selling_price_1' | 'selling_price_2' | 'selling_price_3' | 'is_quick_add'
> & { is_quick_add: number | boolean };

export type ProductFields = Partial<Record<keyof Product, string | number | boolean | null>>;

export type NewSupplier = Pick<Supplier, 'name' | 'phone'> &
  Partial<Pick<Supplier, 'contact_person' | 'email' | 'address' | 'gstin' | 'is_active'>>;

export type SupplierFields = Partial<
  Pick<Supplier, 'name' | 'contact_person' | 'phone' | 'email' | 'address' | 'gstin' | 'is_active'>
>;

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
  // Refuses a figure outside its bounds as a save of that product (id 0: a new one) would.
  'products.checkFigures': command<{ id: number; fields: ProductFields }, null>(),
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
