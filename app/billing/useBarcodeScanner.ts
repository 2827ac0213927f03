// The scanner listener on the window for as long as the component is shown and `enabled` holds;
// keys typed into an open dialog are not read.
import { useEffect, useRef } from 'preact/hooks';
import { dialogIsOpen } from '../frame/Dialog';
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
      paused: dialogIsOpen,
      onScan: (code, target) => latest.current.onScan(code, target),
      onCodeStart: (target) => latest.current.onCodeStart?.(target),
    });
  }, [enabled, thresholdMs, minLength]);
}
