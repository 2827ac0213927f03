// One shelf label of W × H millimetres as a self-contained HTML page.
import type { BarcodeFormat } from '../catalogue/barcodes';
import { formatCurrency } from '../frame/CurrencyStore';
import { labelBarHeightMm, renderBarcodePng } from './barcodePicture';
import { escapeHtml } from './htmlText';
import { printedStoreName, setting } from './printSettings';

export interface LabelProduct {
  name: string;
  barcode: string;
  selling_price?: number;
  mrp?: number;
  category?: string;
}

// The whole number at the start of the text; none, or one not above 0, gives the default.
export function labelDimension(text: string, fallback: number): number {
  const value = parseInt(text, 10);
  return Number.isFinite(value) && value > 0 ? value : fallback;
}

export function buildLabelHtml(product: LabelProduct, format: BarcodeFormat | string = 'CODE128'): string {
  const width = labelDimension(setting('label_width'), 58);
  const height = labelDimension(setting('label_height'), 30);
  const price = product.selling_price ?? 0;
  const mrp = product.mrp ?? 0;
  const picture = renderBarcodePng(product.barcode, format);
  const barcode = picture
    ? `<img src="${escapeHtml(picture)}" style="max-width: 90%; height: ${labelBarHeightMm}mm;" alt="barcode">`
    : '<div style="font-size: 7px; color: #999;">barcode unavailable</div>';
  const category =
    setting('label_show_category') === '1' && product.category
      ? `<div class="category-label">${escapeHtml(product.category)}</div>\n`
      : '';
  const struckMrp =
    setting('label_show_mrp') !== '0' && mrp > price
      ? `<span class="price-mrp">${escapeHtml(formatCurrency(mrp))}</span>`
      : '';
  const priceRow =
    setting('label_show_price') !== '0'
      ? `<div class="price-row">${escapeHtml(formatCurrency(price))}${struckMrp}</div>\n`
      : '';
  return `<!DOCTYPE html>
<html>
<head>
<meta charset="UTF-8">
<style>
@page { margin: 0; size: ${width}mm ${height}mm; }
* { margin: 0; padding: 0; box-sizing: border-box; }
body { font-family: 'Courier New', Courier, monospace; width: ${width}mm; height: ${height}mm; display: flex; flex-direction: column; align-items: center; justify-content: center; text-align: center; color: #000; background: #fff; padding: 2mm; }
.store-name { font-size: 8px; font-weight: bold; margin-bottom: 1px; }
.product-name { font-size: 10px; font-weight: bold; margin-bottom: 2px; line-height: 1.2; }
.barcode-wrap { margin: 1px 0; }
.barcode-wrap img { max-width: 100%; height: auto; }
.barcode-text { font-size: 7px; margin-top: 1px; letter-spacing: 0.1em; }
.price-row { font-size: 10px; font-weight: bold; margin-top: 2px; }
.price-mrp { font-size: 7px; text-decoration: line-through; color: #666; margin-left: 4px; }
.category-label { font-size: 7px; color: #666; margin-top: 1px; }
</style>
</head>
<body>
<div class="store-name">${escapeHtml(printedStoreName())}</div>
<div class="product-name">${escapeHtml(product.name)}</div>
${category}<div class="barcode-wrap">${barcode}</div>
<div class="barcode-text">${escapeHtml(product.barcode)}</div>
${priceRow}</body>
</html>`;
}
