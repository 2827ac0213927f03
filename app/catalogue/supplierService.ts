// Suppliers and purchase orders: the one way the inventory screen's tabs read and change them.
import type { PurchaseOrder, PurchaseOrderItem, PurchaseOrderStatus, Supplier } from '../database/records';
import {
  type NewSupplier,
  type OrderForm,
  type ReceiptLine,
  runCatalogueCommand,
  type SupplierFields,
} from './commands';

export type {
  NewSupplier,
  OrderForm,
  PurchaseOrder,
  PurchaseOrderItem,
  PurchaseOrderStatus,
  ReceiptLine,
  Supplier,
  SupplierFields,
};

export async function getSuppliers(): Promise<Supplier[]> {
  return runCatalogueCommand('suppliers.getAll');
}

export async function addSupplier(supplier: NewSupplier): Promise<void> {
  runCatalogueCommand('suppliers.add', { supplier });
}

export async function updateSupplier(id: number, fields: SupplierFields): Promise<void> {
  runCatalogueCommand('suppliers.update', { id, fields });
}

export async function deactivateSupplier(id: number): Promise<void> {
  runCatalogueCommand('suppliers.deactivate', { id });
}

export async function getPurchaseOrders(): Promise<PurchaseOrder[]> {
  return runCatalogueCommand('purchaseOrders.getAll');
}

// Refuses an order without supplier or lines and an ordered quantity below 1.
export async function createPurchaseOrder(order: OrderForm): Promise<number> {
  return runCatalogueCommand('purchaseOrders.create', { order });
}

export async function setPurchaseOrderStatus(id: number, status: PurchaseOrderStatus): Promise<void> {
  runCatalogueCommand('purchaseOrders.setStatus', { id, status });
}

export async function getPurchaseOrderItems(orderId: number): Promise<PurchaseOrderItem[]> {
  return runCatalogueCommand('purchaseOrders.getItems', { id: orderId });
}

// Books the received units into stock and the unit prices as purchase prices (0 keeps it).
export async function receivePurchaseOrder(orderId: number, lines: ReceiptLine[]): Promise<void> {
  runCatalogueCommand('purchaseOrders.receive', { id: orderId, lines });
}

// The display number of an order.
export function purchaseOrderNumber(id: number): string {
  return `#PO-${1000 + id}`;
}
