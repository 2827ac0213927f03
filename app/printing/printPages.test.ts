import { Canvas, loadImage } from '@napi-rs/canvas';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { SettingsStore } from '../database/SettingsStore';
import { buildLabelHtml, type LabelProduct } from './labelPage';
import { buildReceiptHtml, type ReceiptBill } from './receiptPage';
import { installTestCanvas } from './testCanvas';

const expected = (name: string) => readFileSync(join(import.meta.dirname, 'testdata', name), 'utf8');

function useSettings(values: Record<string, string>) {
  SettingsStore.setState({ settings: { ...SettingsStore.getInitialState().settings, ...values } });
}

const dataUrl = /data:image\/png;base64,[A-Za-z0-9+/=]+/;

beforeAll(installTestCanvas);
afterEach(() => useSettings({}));

const bill: ReceiptBill = {
  bill_number: 'BILL-00042',
  customer_name: 'Asha & "Sons"',
  net_amount: 123456.4,
  gst_amount: 999,
  total_discount: 77,
  payment_mode: 'CASH',
  cash_received: 130000,
  change_amount: 6543.6,
  items: [
    { product_name: 'Toor Dal 1kg', quantity: 1, selling_price: 150, discount: 5, total: 145 },
    { product_name: 'Free sample', quantity: 2, selling_price: 40, discount: 0, total: 0 },
    { product_name: 'Ghee <script>alert(1)</script>', quantity: 2, selling_price: 100, discount: 10 },
    { product_name: 'Loose rice', quantity: 0, selling_price: 60 },
  ],
};

describe('receipt page', () => {
  const printedAt = new Date(2026, 0, 5, 14, 30);

  it('prints the fixture bill as expected, values as text', () => {
    useSettings({ store_name: 'HVQ Green <Mart>', store_address: '12 MG Road, Bengaluru', store_phone: '080-1234' });
    const page = buildReceiptHtml(bill, printedAt);
    expect(page).toBe(expected('receipt.html').replace('{{date}}', printedAt.toLocaleString()));
    expect(page).not.toContain('<script');
  });

  it('leaves out what the bill lacks', () => {
    useSettings({ store_name: '' });
    const page = buildReceiptHtml({ net_amount: 0 }, printedAt);
    expect(page).toContain('<div class="center bold" style="font-size: 16px;">HVQ TILLWICK</div>');
    expect(page).toContain('<div>Bill No: INV-0001</div>');
    expect(page).toContain('<div class="center">Phone: </div>');
    expect(page).not.toContain('Customer:');
    expect(page).toContain('<tbody>\n\n</tbody>');
    expect(page).toContain('<span class="bold" style="float: right;">₹0</span>');
  });
});

const product: LabelProduct = {
  name: 'Ghee <b>"Pure"</b> & more',
  barcode: '8901234567890',
  selling_price: 450,
  mrp: 499,
  category: 'Dairy & Eggs',
};

describe('label page', () => {
  it('prints the fixture product as expected, with a white-backed barcode picture', async () => {
    useSettings({ store_name: 'HVQ Green <Mart>', label_show_category: '1' });
    const page = buildLabelHtml(product, 'EAN-13');
    const picture = page.match(dataUrl)?.[0];
    expect(picture).toBeDefined();
    expect(page.replace(dataUrl, '{{barcode}}')).toBe(expected('label.html'));

    const image = await loadImage(Buffer.from(picture!.split(',')[1], 'base64'));
    // EAN-13 is 95 modules at 2 px between JsBarcode's 10 px quiet zones; 8 mm of bars fill the
    // height, which the page shows 8 mm tall.
    expect([image.width, image.height]).toEqual([95 * 2 + 20, 30]);
    const canvas = new Canvas(image.width, image.height);
    canvas.getContext('2d').drawImage(image, 0, 0);
    const pixel = (x: number, y: number) => Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data);
    expect(pixel(0, 0)).toEqual([255, 255, 255, 255]);
    expect(pixel(10, 0)).toEqual([0, 0, 0, 255]); // the start guard's first bar, top to bottom
    expect(pixel(10, 29)).toEqual([0, 0, 0, 255]);
  });

  it.each([
    { what: 'text that is no number', width: 'abc', height: '', size: '58mm 30mm' },
    { what: 'zero', width: '0', height: '0', size: '58mm 30mm' },
    { what: 'below zero', width: '-40', height: '-1', size: '58mm 30mm' },
    { what: 'a fraction', width: '62.5', height: '25.9', size: '62mm 25mm' },
  ])('a size of $what', ({ width, height, size }) => {
    useSettings({ label_width: width, label_height: height });
    const page = buildLabelHtml(product);
    expect(page).toContain(`@page { margin: 0; size: ${size}; }`);
    const [w, h] = size.split(' ');
    expect(page).toContain(`width: ${w}; height: ${h};`);
  });

  it.each([
    {
      what: 'MRP above the price',
      item: { selling_price: 10, mrp: 12 },
      settings: {},
      row: '₹10<span class="price-mrp">₹12</span>',
    },
    { what: 'MRP equal to the price', item: { selling_price: 12, mrp: 12 }, settings: {}, row: '₹12' },
    { what: 'no MRP', item: { selling_price: 12 }, settings: {}, row: '₹12' },
    { what: 'no price', item: { mrp: 40 }, settings: {}, row: '₹0<span class="price-mrp">₹40</span>' },
    { what: 'MRP switched off', item: { selling_price: 10, mrp: 12 }, settings: { label_show_mrp: '0' }, row: '₹10' },
    {
      what: 'price switched off',
      item: { selling_price: 10, mrp: 12 },
      settings: { label_show_price: '0' },
      row: null,
    },
  ] as { what: string; item: Partial<LabelProduct>; settings: Record<string, string>; row: string | null }[])(
    'the price row with $what',
    ({ item, settings, row }) => {
      useSettings(settings);
      const page = buildLabelHtml({ name: 'Tea', barcode: 'TEA-1', ...item });
      if (row === null) expect(page).not.toContain('price-row">');
      else expect(page).toContain(`<div class="price-row">${row}</div>`);
    },
  );

  it('shows the category only when switched on and present', () => {
    for (const [show, category, shown] of [
      ['1', 'Dairy', true],
      ['1', '', false],
      ['0', 'Dairy', false],
    ] as const) {
      useSettings({ label_show_category: show });
      expect(
        buildLabelHtml({ ...product, category }).includes('<div class="category-label">'),
        `${show} ${category}`,
      ).toBe(shown);
    }
  });

  it('prints "barcode unavailable" for a code the symbology refuses, with the text beneath', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const unavailable =
      '<div class="barcode-wrap"><div style="font-size: 7px; color: #999;">barcode unavailable</div></div>';
    for (const [barcode, format] of [
      ['12345', 'EAN-13'],
      ['', 'CODE128'],
      ['ABCDEFG', 'UPC-A'],
    ]) {
      const page = buildLabelHtml({ ...product, barcode }, format);
      expect(page, `${format} ${barcode}`).toContain(unavailable);
      expect(page).toContain(`<div class="barcode-text">${barcode}</div>`);
    }
    expect(warn).toHaveBeenCalledWith('Barcode generation failed:', expect.anything());
    warn.mockRestore();
  });

  it('draws Code 128 for CODE39, for a format it does not know and without a format', async () => {
    const widths = new Set<number>();
    for (const format of ['CODE39', 'XYZ', undefined, 'CODE128']) {
      const picture = buildLabelHtml({ ...product, barcode: 'AB-12' }, format).match(dataUrl)?.[0];
      expect(picture, String(format)).toBeDefined();
      widths.add((await loadImage(Buffer.from(picture!.split(',')[1], 'base64'))).width);
    }
    expect(widths.size).toBe(1);
  });

  it('prints the store name as stored, the default when empty', () => {
    useSettings({ store_name: '' });
    expect(buildLabelHtml(product)).toContain('<div class="store-name">HVQ Tillwick</div>');
  });
});
