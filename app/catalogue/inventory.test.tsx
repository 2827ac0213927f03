import 'fake-indexeddb/auto';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Router } from 'wouter-preact';
import { memoryLocation } from 'wouter-preact/memory-location';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { LabelSettingsStore } from '../printing/LabelSettingsStore';
import { generateBarcode } from './barcodes';
import { DeadStockPage } from './DeadStockPage';
import { filterProducts, InventoryPage } from './InventoryPage';
import { decimalOf } from '../frame/numberText';
import { settle, shownToasts, testScreen } from '../testScreen';
import { emptyProductForm, productFormRefusal } from './productForm';
import { type Product, createProduct, getAllProducts } from './productService';
import { orderedQuantityField, receivedQuantityField } from './purchaseForm';
import { quantityChangeField } from './StockAdjustmentDialog';
import { addSupplier, createPurchaseOrder, getPurchaseOrders, getSuppliers } from './supplierService';

const { root, find, texts, button, type } = testScreen();
const toasts = shownToasts();

// A picture upload that waits for `held` before it is stored.
const upload = vi.hoisted(() => ({ held: Promise.resolve() }));
vi.mock('./productImageService', async (original) => ({
  ...(await original<typeof import('./productImageService')>()),
  saveProductImage: async (key: string) => {
    await upload.held;
    return key;
  },
}));

let location: ReturnType<typeof memoryLocation>;
const sql = (text: string) => runDatabaseCommand('db.execute', { sql: text, params: [] });

async function show(screen: preact.JSX.Element) {
  location = memoryLocation({ path: '/inventory', record: true });
  act(() => render(<Router hook={location.hook}>{screen}</Router>, root));
  await settle();
}

const product = (name: string, fields: Partial<typeof emptyProductForm> = {}) =>
  createProduct({ ...emptyProductForm, name, selling_price: 10, ...fields });

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createFresh');
  sql('DELETE FROM products');
  LabelSettingsStore.getState().clearQueue();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('the inventory forms read and check what is typed', () => {
  const saved = { ...emptyProductForm, id: 1, name: 'Rice', barcode: '12345', barcode_format: 'CODE128' } as Product;
  it.each([
    [{ name: '  ' }, 'CODE128', undefined, 'Product name is required'],
    [{ selling_price: 0 }, 'CODE128', undefined, 'Selling price must be greater than ₹0'],
    [{ selling_price: 0.01 }, 'CODE128', undefined, undefined],
    [{ stock_quantity: 2.5 }, 'CODE128', undefined, 'Stock must be a whole number'],
    [{ reorder_point: 0.5 }, 'CODE128', undefined, 'Reorder level must be a whole number'],
    [{ barcode: '4006381333932' }, 'EAN-13', undefined, 'Barcode "4006381333932" is not a valid EAN-13 code'],
    [{ barcode: '4006381333931' }, 'EAN-13', undefined, undefined],
    // An existing product keeps its unchanged barcode whatever the format; a changed one is checked.
    [{ barcode: '12345' }, 'EAN-13', saved, undefined],
    [{ barcode: '123456' }, 'EAN-13', saved, 'Barcode "123456" is not a valid EAN-13 code'],
  ] as const)('%o as %s (saved %o) is refused with %s', (fields, format, original, refusal) => {
    expect(
      productFormRefusal({ ...emptyProductForm, name: 'Rice', selling_price: 5, ...fields }, format, original),
    ).toBe(refusal);
  });

  it('takes the decimals of prices as typed and the leading whole numbers of quantities', () => {
    expect(['12.50', '12.', '.5', '', 'x'].map(decimalOf)).toEqual([12.5, 12, 0.5, 0, 0]);
    expect(['+10', '2.7', '-2.7', '-', '', 'x'].map(quantityChangeField)).toEqual([10, 2, -2, 0, 0, 0]);
    expect(['', '0', '3', '-4'].map(orderedQuantityField)).toEqual([1, 1, 3, -4]);
    expect(['', '0', '6', 'x'].map(receivedQuantityField)).toEqual([0, 0, 6, 0]);
  });

  it('filters by category exactly and by text in the name, barcode or brand', () => {
    const rows = [
      { name: 'Basmati Rice', barcode: '111', brand: 'Acme', category: 'Grocery' },
      { name: 'Soap', barcode: 'RICE-9', brand: '', category: 'Care' },
      { name: 'Oil', barcode: '222', brand: 'RiceCo', category: 'Grocery' },
      { name: 'Dal', barcode: null, brand: null, category: 'grocery' },
    ] as unknown as Product[];
    const names = (list: Product[]) => list.map((p) => p.name);
    expect(names(filterProducts(rows, 'rice', ''))).toEqual(['Basmati Rice', 'Soap', 'Oil']);
    expect(names(filterProducts(rows, 'rice', 'Grocery'))).toEqual(['Basmati Rice', 'Oil']);
    expect(names(filterProducts(rows, '', 'grocery'))).toEqual(['Dal']);
  });
});

describe('InventoryPage', () => {
  it('adds a product with a generated EAN-13 code, refuses a price of 0 and asks above a million', async () => {
    await show(<InventoryPage />);
    act(() => button('New Item').click());
    await type('#product-barcode-format', 'EAN-13', 'change');
    const code = find<HTMLInputElement>('#product-barcode').value;
    expect(code).toMatch(/^\d{13}$/);
    await type('#product-name', 'Basmati Rice');
    await act(() => button('Save Product').click());
    expect(toasts.at(-1)?.message).toBe('Selling price must be greater than ₹0');

    const question = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await type('#product-selling-price', '1000001');
    await act(() => button('Save Product').click());
    await settle();
    expect(question).toHaveBeenCalledWith('₹1,000,001 is unusually high for a unit price. Save anyway?');
    expect(await getAllProducts()).toEqual([]);

    await type('#product-selling-price', '95');
    await type('#product-stock', '12');
    await act(() => button('Save Product').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Product added to inventory', type: 'success' });
    expect(await getAllProducts()).toMatchObject([
      { name: 'Basmati Rice', barcode: code, barcode_format: 'EAN-13', stock_quantity: 12, gst_rate: 0 },
    ]);
    expect(texts('.inventory-product-name')).toEqual(['Basmati Rice']);
  });

  it('keeps what was typed during a picture upload and saves it with the picture', async () => {
    await show(<InventoryPage />);
    act(() => button('New Item').click());
    await type('#product-name', 'Rice');
    let release!: () => void;
    upload.held = new Promise((resolve) => (release = resolve));
    const chooser = find<HTMLInputElement>('#product-image-input');
    const picture = new File(['picture'], 'rice.png', { type: 'image/png' });
    Object.defineProperty(chooser, 'files', { value: [picture], configurable: true });
    await act(() => void chooser.dispatchEvent(new Event('change', { bubbles: true })));
    const pill = find<HTMLButtonElement>('.product-image-upload');
    expect([pill.textContent, pill.disabled]).toEqual([' Uploading…', true]);

    await type('#product-name', 'Basmati Rice');
    await type('#product-selling-price', '95');
    await act(() => release());
    await settle();
    expect(toasts.at(-1)?.message).toBe('Image uploaded');
    expect([pill.textContent, pill.disabled]).toEqual([' Upload', false]);
    expect([
      find<HTMLInputElement>('#product-name').value,
      find<HTMLInputElement>('#product-selling-price').value,
    ]).toEqual(['Basmati Rice', '95']);
    await act(() => button('Save Product').click());
    await settle();
    expect(toasts.at(-1)?.message).toBe('Product added to inventory');
    const [saved] = await getAllProducts();
    expect(saved).toMatchObject({ name: 'Basmati Rice', selling_price: 95 });
    expect(saved!.image_key).toMatch(/^[0-9a-f]{24}$/);
  });

  it('adjusts stock with a reason and refuses going below zero', async () => {
    await product('Soap', { stock_quantity: 3, reorder_point: 0 });
    await show(<InventoryPage />);
    act(() => (root.querySelector('button[title="Adjust Stock"]') as HTMLButtonElement).click());
    await type('#adj-qty-input', '-4');
    expect(find<HTMLButtonElement>('#save-adj-btn').disabled).toBe(true);
    expect(find('.adjust-warning').textContent).toBe('Cannot reduce below zero. Max removal: 3.');
    await type('#adj-qty-input', '-3');
    expect(find('.adjust-after').className).toContain('low');
    await type('#adj-qty-input', '5');
    await type('#adj-reason-select', 'Damage', 'change');
    await act(() => find<HTMLButtonElement>('#save-adj-btn').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Stock adjusted successfully', type: 'success' });
    expect((await getAllProducts())[0]!.stock_quantity).toBe(8);
    expect(
      runDatabaseCommand('db.queryAll', { sql: 'SELECT quantity_change, reason FROM stock_adjustments', params: [] }),
    ).toEqual([{ quantity_change: 5, reason: 'Damage' }]);
  });

  it('receives part of an order, raises stock, queues its labels and opens the label screen', async () => {
    const rice = await product('Rice', { barcode: generateBarcode('EAN-13'), stock_quantity: 2, purchase_price: 40 });
    await addSupplier({ name: 'Arun Foods', phone: '9000000002', contact_person: 'Arun' });
    const [supplier] = await getSuppliers();
    await createPurchaseOrder({
      supplier_id: supplier!.id,
      items: [{ product_id: rice, product_name: 'Rice', quantity: 10, purchase_price: 42 }],
    });
    await show(<InventoryPage />);
    act(() => button('Purchases').click());
    await settle();
    expect(texts('.orders-table tbody td:first-child')).toEqual([
      `#PO-${1000 + (await getPurchaseOrders())[0]!.id}Arun Foods`,
    ]);
    await act(() => button('GRN').click());
    await settle();
    expect(find<HTMLInputElement>('.receipt-now').value).toBe('10');
    await type('.receipt-now', '4');
    await act(() => button('Approve & Update Stock').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Inventory updated successfully', type: 'success' });
    expect((await getAllProducts())[0]).toMatchObject({ stock_quantity: 6, purchase_price: 42 });
    expect(LabelSettingsStore.getState().printQueue).toMatchObject([{ productId: rice, name: 'Rice', quantity: 4 }]);
    expect(location.history.at(-1)).toBe('/labels');
    expect((await getPurchaseOrders())[0]!.status).toBe('DRAFT');
  });

  it('keeps suppliers by phone and deactivates only after the question', async () => {
    await show(<InventoryPage />);
    act(() => button('Suppliers').click());
    await settle();
    act(() => button('New Supplier').click());
    await type('#supplier-name', 'Arun Foods');
    await act(() => button('Save Supplier').click());
    expect(toasts.at(-1)?.message).toBe('Name and phone are required');
    await type('#supplier-phone', '90000-00002x');
    expect(find<HTMLInputElement>('#supplier-phone').value).toBe('9000000002');
    await act(() => button('Save Supplier').click());
    await settle();
    expect(texts('.suppliers-table tbody td:nth-child(4)')).toEqual(['UNREGISTERED']);

    const question = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await act(() => (root.querySelector('button[title="Delete"]') as HTMLButtonElement).click());
    await settle();
    expect(question).toHaveBeenCalledWith('Delete this supplier?');
    expect(await getSuppliers()).toHaveLength(1);
    question.mockReturnValue(true);
    await act(() => (root.querySelector('button[title="Delete"]') as HTMLButtonElement).click());
    await settle();
    expect(await getSuppliers()).toHaveLength(0);

    act(() => button('New Supplier').click());
    await type('#supplier-name', 'Again');
    await type('#supplier-phone', '9000000002');
    await act(() => button('Save Supplier').click());
    await settle();
    expect(toasts.at(-1)?.message).toContain('UNIQUE constraint failed');
  });
});

describe('the inventory dialogs', () => {
  const openOn = (tab: string, opener: string) => async () => {
    act(() => button(tab).click());
    await settle();
    await act(() => button(opener).click());
    await settle();
  };
  const openByTitle = (title: string) => async () => {
    await act(() => (root.querySelector(`button[title="${title}"]`) as HTMLButtonElement).click());
  };
  it.each([
    // A form keeps what was typed; only the question, which holds nothing typed, is cancelled.
    ['the product form', 'Add New Product', openOn('Items', 'New Item'), 'keeps'],
    ['the stock adjustment', 'Stock Adjustment', openByTitle('Adjust Stock'), 'keeps'],
    ['the delete question', 'Delete Product', openByTitle('Delete'), 'closes'],
    ['the supplier form', 'Register Supplier', openOn('Suppliers', 'New Supplier'), 'keeps'],
    ['the purchase order', 'Create New Purchase Order', openOn('Purchases', 'New PO'), 'keeps'],
    ['the goods receipt', 'Goods Received Note', openOn('Purchases', 'GRN'), 'keeps'],
  ])('%s opens with the focus inside, and Escape %s it', async (_name, label, open, escape) => {
    const rice = await product('Rice');
    await addSupplier({ name: 'Arun Foods', phone: '9000000002', contact_person: 'Arun' });
    const [supplier] = await getSuppliers();
    await createPurchaseOrder({
      supplier_id: supplier!.id,
      items: [{ product_id: rice, product_name: 'Rice', quantity: 2, purchase_price: 40 }],
    });
    await show(<InventoryPage />);
    await open();
    const dialog = find(`[role="dialog"][aria-label="${label}"]`);
    expect(dialog.contains(document.activeElement)).toBe(true);
    await act(
      () => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })),
    );
    expect(dialog.isConnected).toBe(escape === 'keeps');
    expect(await getAllProducts()).toHaveLength(1);
  });
});

describe('DeadStockPage', () => {
  it('lists products idle past the filter with their value, and praises an empty list', async () => {
    await show(<DeadStockPage />);
    expect(root.textContent).toContain('Great job!');
    expect(texts('.stat-value')).toEqual(['0']);
    expect(texts('.dead-stock-capital')).toEqual(['₹0']);

    const old = await product('Old stock', { stock_quantity: 4, mrp: 25 });
    sql(`UPDATE products SET created_at = datetime('now', '-95 days') WHERE id = ${old}`);
    await product('Fresh', { stock_quantity: 4 });
    act(() => button('60+ Days').click());
    await settle();
    expect(texts('.dead-stock-name')).toEqual(['Old stock']);
    expect(texts('.dead-stock-days')).toEqual(['95 Days']);
    expect(texts('.dead-stock-last-sold')).toEqual(['Never Sold']);
    expect(texts('.dead-stock-capital')).toEqual(['₹100']);
  });
});
