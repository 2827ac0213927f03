import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { detectBarcodeFormat, generateBarcode, internalBarcodeForId } from './barcodes';
import { type NewProduct, productService } from './productService';

const form = (name: string, barcode: string): NewProduct => ({
  barcode,
  barcode_format: '',
  name,
  short_name: '',
  category: 'General',
  sub_category: 'Miscellaneous',
  purchase_price: 10,
  mrp: 20,
  selling_price: 18,
  stock_quantity: 3,
  reorder_point: 5,
  uom: 'PC',
  hsn_code: '',
  gst_rate: 5,
  company: '',
  brand: '',
  is_quick_add: false,
  supplier_id: null,
  image_key: null,
});

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createFresh'));

describe('productService', () => {
  it('creates, finds and lists products through the core', async () => {
    const id = await productService.createProduct(form('ABC Soap', ''));
    expect(await productService.searchProducts('abc')).toMatchObject([
      { id, name: 'ABC Soap', barcode: internalBarcodeForId(id), barcode_format: 'EAN-8' },
    ]);
    expect((await productService.getLowStockProducts()).map((p) => p.name)).toEqual(['ABC Soap']);
  });

  it("throws the core's refusal unchanged", async () => {
    await productService.createProduct(form('Soap', 'SOAP-1'));
    await expect(productService.createProduct(form('Copy', 'SOAP-1'))).rejects.toThrow(
      new Error('UNIQUE constraint failed: products.barcode'),
    );
    const { name: _, ...nameless } = form('x', 'X-1');
    await expect(productService.createProduct(nameless as NewProduct)).rejects.toThrow(
      new Error('Invalid arguments for products.create: product.name is missing'),
    );
    expect(await productService.getProductCount()).toBe(1);
  });
});

describe('barcode rules', () => {
  it('classify and generate in the core', () => {
    expect(detectBarcodeFormat(' 4006381333931\n')).toEqual({ valid: true, format: 'EAN-13', value: '4006381333931' });
    expect(detectBarcodeFormat('AB_C')).toEqual({ valid: false, format: null, value: 'AB_C' });
    // A generated code is one the classifier takes for a valid EAN-13 (its check digit right).
    const generated = generateBarcode('EAN-13');
    expect(detectBarcodeFormat(generated)).toEqual({ valid: true, format: 'EAN-13', value: generated });
    expect(internalBarcodeForId(100000)).toBe('2000001000007');
  });
});
