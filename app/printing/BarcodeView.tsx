// A product's barcode on screen, or a failure box when its symbology refuses the value.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { BarcodeFormat } from '../catalogue/barcodes';
import { drawBarcode, widgetSymbology } from './barcodePicture';
import './printing.css';

export interface BarcodeViewProps {
  value: string;
  format?: BarcodeFormat | string;
  showText?: boolean;
  height?: number; // bar height in millimetres
  scale?: number; // pixels per module
}

export function BarcodeView({ value, format = 'CODE128', showText = true, height = 10, scale = 2 }: BarcodeViewProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [failed, setFailed] = useState(false);

  useLayoutEffect(() => {
    if (!value || !canvas.current) return;
    try {
      drawBarcode(canvas.current, value, widgetSymbology(format), { scale, heightMm: height, showText });
      setFailed(false);
    } catch {
      setFailed(true);
    }
  }, [value, format, showText, height, scale]);

  if (!value) return null;
  return (
    <>
      {failed && <div class="barcode-view-failure">Invalid barcode: {value}</div>}
      {/* The canvas stays mounted, so that a value that becomes valid draws into it at once. */}
      <div class="barcode-view" hidden={failed}>
        <canvas ref={canvas} />
      </div>
    </>
  );
}
