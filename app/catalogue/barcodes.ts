// The barcode rules as the page uses them; the rules themselves live in the core.
import { type BarcodeCheck, type BarcodeFormat, runCatalogueCommand } from './commands';

export type { BarcodeCheck, BarcodeFormat };

export function detectBarcodeFormat(text: string): BarcodeCheck {
  return runCatalogueCommand('barcodes.detect', { text });
}

export function generateBarcode(format: string): string {
  return runCatalogueCommand('barcodes.generate', { format });
}

export function internalBarcodeForId(id: number): string {
  return runCatalogueCommand('barcodes.internalForId', { id });
}

export function fitsBarcodeFormat(text: string, format: string): boolean {
  return runCatalogueCommand('barcodes.fitsFormat', { text, format });
}
