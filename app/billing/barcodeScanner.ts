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
}

// The longest gap between two keys of one code, unless the user says otherwise.
export const scannerThresholdMs = 50;

// How late a check may run and still show that the page was free to take keys when it was due.
const onTimeMs = 5;

// How long the window's delay in handing over keys is remembered after the last key it held.
const heldMemoryMs = 10_000;

// Attaches the listener to `target` and returns the detach, which also drops a half-received code.
//
// Gaps are measured between the keys' own time stamps, so keys queued behind a busy page keep
// the spacing at which the scanner sent them. A code without Enter ends once the page has been
// free to take keys for 3 × threshold and none came: at a check made on time. A check that ran
// late ran behind other work, and a key of the same burst may still wait behind it. Keys can also
// wait before they reach the page at all (a busy desktop window hands them over one at a time):
// when keys came late, the page waits as long again before it ends a code. The window's delay
// comes and goes with the machine's load, not with one code, so the latest codes' delay counts
// too: a burst whose first keys came on time can still have its last held back. How late a key
// came is its stamp's distance from the page's clock, less the least distance seen, as the two
// clocks need not share an origin.
export function attachBarcodeScanner(target: EventTarget, options: ScannerOptions): () => void {
  const thresholdMs = options.thresholdMs ?? scannerThresholdMs;
  const settleMs = 3 * thresholdMs;
  const minLength = options.minLength ?? 1;
  let text = '';
  let lastKeyTime = 0;
  let startTarget: EventTarget | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let checkDueAt = 0;
  // The least distance seen between a key's stamp and the page's clock; when the code's last key
  // came; and the most that keys came later than that least distance, with when one last did.
  let clockDistance = Infinity;
  let lastKeySeenAt = 0;
  let heldMs = 0;
  let heldSeenAt = -Infinity;
  // What a check ended too short to hand on. A key stamped within the threshold of its last key
  // carries it on: the pause was the window holding keys back, not the scanner's.
  let cut: { text: string; lastKeyTime: number; target: EventTarget | null } | undefined;

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const flush = (byCheck = false) => {
    cancelTimer();
    const code = text;
    cut = byCheck && code.length < minLength ? { text: code, lastKeyTime, target: startTarget } : undefined;
    text = '';
    lastKeyTime = 0;
    if (code.length >= minLength) options.onScan(code, startTarget);
  };
  const checkAfter = (delayMs: number) => {
    cancelTimer();
    checkDueAt = performance.now() + delayMs;
    timer = setTimeout(check, delayMs);
  };
  function check() {
    timer = undefined;
    const now = performance.now();
    const waited = now - lastKeySeenAt;
    const held = now - heldSeenAt <= heldMemoryMs ? heldMs : 0;
    if (now - checkDueAt > onTimeMs) checkAfter(thresholdMs);
    else if (held > onTimeMs && waited < settleMs + held) checkAfter(settleMs + held - waited);
    else flush(true);
  }

  const onKey = (event: Event) => {
    const key = event as KeyboardEvent;
    // A shortcut's key (Ctrl+S just before a scan) is no character of a code.
    if (key.repeat || key.ctrlKey || key.metaKey || scannerIgnoredKeys.has(key.key) || options.paused?.()) return;
    if (key.key !== 'Enter' && key.key.length !== 1) return;
    const now = performance.now();
    const time = key.timeStamp || now;
    if (text === '' && cut && time - cut.lastKeyTime <= thresholdMs) {
      ({ text, lastKeyTime, target: startTarget } = cut);
    }
    cut = undefined;
    const gap = time - lastKeyTime;
    if (key.key === 'Enter') {
      if (text !== '') {
        key.preventDefault();
        flush();
      }
      return;
    }
    // A code the page had no chance to end on time is over when its next key came that late.
    if (text !== '' && gap >= settleMs) flush();
    if (gap > thresholdMs || text === '') {
      text = '';
      startTarget = key.target;
      options.onCodeStart?.(key.target);
    }
    clockDistance = Math.min(clockDistance, now - time);
    const late = now - time - clockDistance;
    if (now - heldSeenAt > heldMemoryMs) heldMs = 0;
    if (late > onTimeMs) {
      heldMs = Math.max(heldMs, late);
      heldSeenAt = now;
    }
    text += key.key;
    lastKeyTime = time;
    lastKeySeenAt = now;
    checkAfter(settleMs);
  };

  target.addEventListener('keydown', onKey, { capture: true });
  return () => {
    target.removeEventListener('keydown', onKey, { capture: true });
    cancelTimer();
    text = '';
    lastKeyTime = 0;
    cut = undefined;
  };
}
