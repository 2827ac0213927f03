// The product module: the one way screens read and change the catalogue.
import type { Product, StockAdjustment } from '../database/records';
import { type NewProduct, type ProductFields, runCatalogueCommand } from './commands';

export type { NewProduct, Product, ProductFields, StockAdjustment };

export async function getAllProducts(): Promise<Product[]> {
  return runCatalogueCommand('products.getAll');
}

// Name, barcode or short name containing the text, by name, at most 50 rows.
export async function searchProducts(text: string): Promise<Product[]> {
  return runCatalogueCommand('products.search', { text });
}

export async function getQuickAddProducts(): Promise<Product[]> {
  return runCatalogueCommand('products.getQuickAdd');
}

export async function getLowStockProducts(): Promise<Product[]> {
  return runCatalogueCommand('products.getLowStock');
}

export async function getProductCategories(): Promise<string[]> {
  return runCatalogueCommand('products.getCategories');
}

export async function getProductCount(): Promise<number> {
  return runCatalogueCommand('products.getCount');
}

// Returns the new id; a product without a barcode gets its internal code.
export async function createProduct(product: NewProduct): Promise<number> {
  return runCatalogueCommand('products.create', { product });
}

export async function updateProduct(id: number, fields: ProductFields): Promise<void> {
  runCatalogueCommand('products.update', { id, fields });
}

// Throws the refusal a save of these figures would meet, before anything else is asked.
export function checkProductFigures(id: number, fields: ProductFields): void {
  runCatalogueCommand('products.checkFigures', { id, fields });
}

export async function deleteProduct(id: number): Promise<void> {
  runCatalogueCommand('products.delete', { id });
}

// Refuses a removal below zero with the current stock in its message.
export async function adjustStock(adjustment: StockAdjustment): Promise<void> {
  runCatalogueCommand('products.adjustStock', { adjustment });
}

export const productService = {
  getAllProducts,
  searchProducts,
  getQuickAddProducts,
  getLowStockProducts,
  getProductCategories,
  getProductCount,
  createProduct,
  updateProduct,
  checkProductFigures,
  deleteProduct,
  adjustStock,
};
