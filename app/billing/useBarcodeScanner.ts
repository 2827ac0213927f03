// The scanner listener on the window for as long as the component is shown and `enabled` holds.
import { useEffect, useRef } from 'preact/hooks';
import { type ScannerOptions, attachBarcodeScanner } from './barcodeScanner';

export function useBarcodeScanner(options: ScannerOptions & { enabled?: boolean }): void {
  const latest = useRef(options);
  latest.current = options;
  const enabled = options.enabled ?? true;
  const { thresholdMs, minLength } = options;
  useEffect(() => {
    if (!enabled) return;
    return attachBarcodeScanner(window, {
      thresholdMs,
      minLength,
      onScan: (code, target) => latest.current.onScan(code, target),
      onCodeStart: (target) => latest.current.onCodeStart?.(target),
    });
  }, [enabled, thresholdMs, minLength]);
}
