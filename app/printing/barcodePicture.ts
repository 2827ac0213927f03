// Barcodes drawn on a canvas by JsBarcode. Two mappings from a `BarcodeFormat`: the label's
// (anything unknown prints as Code 128) and the widget's (the format's own symbology, or none).
import JsBarcode from 'jsbarcode';

type Symbology = 'CODE128' | 'CODE39' | 'EAN13' | 'EAN8' | 'UPC';

// The symbology a printed label is drawn with, by format.
export const barcodeBcidMap: Readonly<Record<string, Symbology>> = Object.freeze({
  CODE128: 'CODE128',
  'EAN-13': 'EAN13',
  'EAN-8': 'EAN8',
  'UPC-A': 'UPC',
});

// The widget's names: the format in lower case without its first hyphen.
const symbologyByName: Readonly<Record<string, Symbology>> = Object.freeze({
  code128: 'CODE128',
  code39: 'CODE39',
  ean13: 'EAN13',
  ean8: 'EAN8',
  upca: 'UPC',
});

export function widgetSymbology(format: string): Symbology {
  const name = format.toLowerCase().replace('-', '');
  const symbology = symbologyByName[name];
  if (!symbology) throw new Error(`Unknown barcode symbology: ${name}`);
  return symbology;
}

// Millimetres as CSS pixels, the canvas's unit.
const pixelsPerMm = 96 / 25.4;

export interface DrawOptions {
  scale: number; // width of one module in pixels
  heightMm: number;
  showText: boolean;
  // White above and below the bars, in pixels: the library's 10 by default. Beside the bars
  // it stays, as the quiet zone a reader needs.
  marginY?: number;
}

// Throws when the symbology refuses the text (length, characters, check digit, empty).
export function drawBarcode(canvas: HTMLCanvasElement, text: string, symbology: Symbology, options: DrawOptions) {
  JsBarcode(canvas, text, {
    format: symbology,
    width: options.scale,
    height: Math.round(options.heightMm * pixelsPerMm),
    // The library reads a margin of 0 on one side as none given, so 0 goes in as the margin.
    margin: options.marginY ?? 10,
    marginLeft: 10,
    marginRight: 10,
    displayValue: options.showText,
    textAlign: 'center',
    background: '#ffffff',
    lineColor: '#000000',
    flat: !options.showText, // EAN's longer guard bars only make room for the digits
  });
}

export const labelBarHeightMm = 8;

// The label's picture: a PNG data URL, or nothing when the text cannot be drawn. Its bars fill
// its height, so the page shows them as tall as it shows the picture.
export function renderBarcodePng(text: string, format: string): string | undefined {
  try {
    if (!text) throw new Error('No barcode text');
    const canvas = document.createElement('canvas');
    drawBarcode(canvas, text, barcodeBcidMap[format] ?? 'CODE128', {
      scale: 2,
      heightMm: labelBarHeightMm,
      showText: false,
      marginY: 0,
    });
    return canvas.toDataURL('image/png');
  } catch (error) {
    console.warn('Barcode generation failed:', error);
    return undefined;
  }
}
