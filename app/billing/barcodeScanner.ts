// Tells a keyboard-wedge scanner's bursts from human typing by the time between keys, and hands
// each complete code on. It listens before any element does (capture phase) and never stops a key
// from reaching the focused element; an Enter that ends a code has its default action suppressed,
// which the register's search box reads as "already handled".

export const scannerIgnoredKeys: ReadonlySet<string> = new Set([
  'Shift',
  'Control',
  'Alt',
  'Meta',
  'CapsLock',
  'Tab',
  'Escape',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'Home',
  'End',
  'PageUp',
  'PageDown',
  'Insert',
  'Delete',
  ...Array.from({ length: 12 }, (_, i) => `F${i + 1}`),
]);

export interface ScannerOptions {
  // Each accepted code, with the element that had the focus when its first key came.
  onScan(code: string, target: EventTarget | null): void;
  // A key that starts a new code, before the focused element sees it.
  onCodeStart?(target: EventTarget | null): void;
  thresholdMs?: number;
  minLength?: number;
  // While it holds, keys are left alone: they belong to a dialog, not to a code.
  paused?(): boolean;
  // The clock; by default each key's own time stamp, so that keys queued behind a busy page
  // keep the gaps at which the scanner sent them.
  now?: () => number;
}

// Attaches the listener to `target` and returns the detach, which also drops a half-received code.
export function attachBarcodeScanner(target: EventTarget, options: ScannerOptions): () => void {
  const thresholdMs = options.thresholdMs ?? 50;
  const minLength = options.minLength ?? 1;
  let text = '';
  let lastKeyTime = 0;
  let startTarget: EventTarget | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const flush = () => {
    cancelTimer();
    const code = text;
    text = '';
    lastKeyTime = 0;
    if (code.length >= minLength) options.onScan(code, startTarget);
  };
  const onKey = (event: Event) => {
    const key = event as KeyboardEvent;
    if (key.repeat || scannerIgnoredKeys.has(key.key) || options.paused?.()) return;
    const time = options.now ? options.now() : key.timeStamp || performance.now();
    const gap = time - lastKeyTime;
    if (key.key === 'Enter') {
      if (text !== '') {
        key.preventDefault();
        flush();
      }
      return;
    }
    if (key.key.length !== 1) return;
    if (gap > thresholdMs || text === '') {
      text = '';
      startTarget = key.target;
      options.onCodeStart?.(key.target);
    }
    text += key.key;
    lastKeyTime = time;
    cancelTimer();
    timer = setTimeout(flush, 3 * thresholdMs);
  };

  target.addEventListener('keydown', onKey, { capture: true });
  return () => {
    target.removeEventListener('keydown', onKey, { capture: true });
    cancelTimer();
    text = '';
    lastKeyTime = 0;
  };
}
