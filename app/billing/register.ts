// The register's steps that are not drawing: adding a product with its stock checks, finding
// a scanned code's product, and the masked phone of the salesman list.
import { detectBarcodeFormat } from '../catalogue/barcodes';
import { type Product, searchProducts } from '../catalogue/productService';
import type { Customer } from '../customers/customerService';
import { showToast } from '../frame/toast';
import { type CartCustomer, CartStore } from './CartStore';

// Every character before the last four as "X"; text of at most four characters unchanged.
export const maskPhone = (phone: string) =>
  phone.length <= 4 ? phone : 'X'.repeat(phone.length - 4) + phone.slice(-4);

// Adds one unit of the product; false, with the reason shown, when its stock does not allow it.
export function addProductToCart(product: Product): boolean {
  if (product.stock_quantity <= 0) {
    showToast(`⚠️ ${product.name} is completely out of stock!`, 'error');
    return false;
  }
  const line = CartStore.getState().items.find((item) => item.product_id === product.id);
  if (line && line.quantity >= product.stock_quantity) {
    showToast(`⚠️ Cannot add more. Only ${product.stock_quantity} units available.`, 'error');
    return false;
  }
  CartStore.getState().addItem({
    product_id: product.id,
    product_name: product.name,
    barcode: product.barcode,
    barcode_format: product.barcode_format,
    quantity: 1,
    purchase_price: product.purchase_price,
    mrp: product.mrp,
    selling_price: product.selling_price ?? 0,
    discount: 0,
    gst_rate: product.gst_rate,
    stock_quantity: product.stock_quantity,
    image_key: product.image_key,
  });
  return true;
}

// The product whose barcode a code is, or nothing.
export async function productNamedBy(code: string): Promise<Product | undefined> {
  const check = detectBarcodeFormat(code);
  if (!check.valid) return undefined;
  return (await searchProducts(check.value)).find((candidate) => candidate.barcode === check.value);
}

// The product of a scanned code, or nothing with the reason shown.
export async function productForScannedCode(code: string): Promise<Product | undefined> {
  const check = detectBarcodeFormat(code);
  if (!check.valid) {
    showToast(`Unrecognized barcode format: "${code}"`, 'error');
    return undefined;
  }
  const product = await productNamedBy(check.value);
  if (!product) showToast(`Product not found for barcode: ${check.value}`, 'error');
  return product;
}

export const cartCustomerOf = (customer: Customer): CartCustomer => ({
  id: customer.id,
  name: customer.name,
  phone: customer.phone,
  tier: customer.loyalty_tier || 'Regular',
  loyalty_points: customer.loyalty_points ?? 0,
});
