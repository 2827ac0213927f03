import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { attachBarcodeScanner, scannerIgnoredKeys } from './barcodeScanner';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// A key sequence: [key, ms since the previous key, repeat?, modifiers]
type Step = [string, number, boolean?, KeyboardEventInit?];

// Dispatches a key carrying the time stamp `at` (the page's clock when left out).
function press(
  target: EventTarget,
  key: string,
  { repeat = false, at = performance.now(), modifiers = {} as KeyboardEventInit } = {},
) {
  const event = new KeyboardEvent('keydown', { key, repeat, cancelable: true, ...modifiers });
  Object.defineProperty(event, 'timeStamp', { value: at });
  target.dispatchEvent(event);
  return event;
}

function attach(minLength = 6, paused?: () => boolean) {
  const target = new EventTarget();
  const scans: { code: string; at: number }[] = [];
  const start = performance.now();
  const detach = attachBarcodeScanner(target, {
    minLength,
    paused,
    onScan: (code) => scans.push({ code, at: performance.now() - start }),
  });
  return { target, scans, detach };
}

function run(steps: Step[], minLength = 6, paused?: () => boolean) {
  const { target, scans, detach } = attach(minLength, paused);
  const prevented: boolean[] = [];
  for (const [key, gap, repeat, modifiers] of steps) {
    vi.advanceTimersByTime(gap);
    const event = press(target, key, { repeat, modifiers });
    if (key === 'Enter') prevented.push(event.defaultPrevented);
  }
  return { scans, prevented, detach };
}

const burst = (code: string, gap = 50): Step[] => [...code].map((key, i): Step => [key, i === 0 ? 100 : gap]);

describe('barcode scanner', () => {
  it('takes a burst at any pace within 50 ms a key for a code: a scanner at 5 ms, a wireless one at 45', () => {
    const scanned = (gap: number) => {
      const target = new EventTarget();
      const scans: string[] = [];
      const detach = attachBarcodeScanner(target, { minLength: 6, onScan: (code) => scans.push(code) });
      for (const [key, ms] of [...burst('9123456780', gap), ['Enter', gap] as Step]) {
        vi.advanceTimersByTime(ms);
        press(target, key);
      }
      detach();
      return scans;
    };
    expect([scanned(5), scanned(30), scanned(45), scanned(51)]).toEqual([
      ['9123456780'],
      ['9123456780'],
      ['9123456780'],
      [],
    ]);
  });

  const cases: { what: string; steps: Step[]; minLength?: number; scans: string[]; prevented?: boolean[] }[] = [
    {
      what: 'keys exactly 50 ms apart make one code, ended by Enter',
      steps: [...burst('8901234567890'), ['Enter', 10]],
      scans: ['8901234567890'],
      prevented: [true],
    },
    {
      what: 'keys 51 ms apart are typing: each flush holds one key',
      steps: [...burst('8901234567890', 51), ['Enter', 10]],
      scans: [],
      prevented: [true],
    },
    {
      what: 'a five-character burst is dropped, its Enter still suppressed',
      steps: [...burst('12345'), ['Enter', 10]],
      scans: [],
      prevented: [true],
    },
    { what: 'an Enter with an empty buffer is left alone', steps: [['Enter', 500]], scans: [], prevented: [false] },
    {
      what: 'an Enter long after a piece too short to hand on is left alone',
      steps: [...burst('123', 10), ['Enter', 400]],
      scans: [],
      prevented: [false],
    },
    {
      what: 'a held key adds its character once',
      steps: [...burst('ABC12'), ['2', 10, true], ['2', 10, true], ['3', 20], ['Enter', 10]],
      scans: ['ABC123'],
    },
    {
      what: 'Shift and other ignored keys inside a burst do not break the code',
      steps: [
        ['Shift', 100],
        ['A', 10],
        ['Shift', 10],
        ['B', 10],
        ['Tab', 10],
        ['F5', 10],
        ['1', 10],
        ['2', 10],
        ['3', 10],
        ['4', 10],
        ['Enter', 5],
      ],
      scans: ['AB1234'],
    },
    {
      what: 'Backspace leaves buffer and timer as they are',
      steps: [...burst('123'), ['Backspace', 10], ...burst('456', 10).map(([k]): Step => [k, 10]), ['Enter', 5]],
      scans: ['123456'],
    },
    {
      what: 'typing before a burst is not part of its code',
      steps: [['x', 300], ['y', 300], ...burst('ABCDEF'), ['Enter', 5]],
      scans: ['ABCDEF'],
    },
    {
      what: 'the key of a shortcut just before a burst is not part of its code',
      steps: [
        ['Control', 100],
        ['s', 1, false, { ctrlKey: true }],
        ...[...'8901234567890'].map((key): Step => [key, 5]),
        ['m', 5, false, { metaKey: true }],
        ['Enter', 5],
      ],
      scans: ['8901234567890'],
    },
    {
      what: 'the register minimum does not apply with minLength 1',
      steps: [
        ['s', 200],
        ['Enter', 10],
      ],
      minLength: 1,
      scans: ['s'],
    },
  ];

  it.each(cases)('$what', ({ steps, minLength, scans, prevented }) => {
    const result = run(steps, minLength);
    vi.advanceTimersByTime(1000);
    expect(result.scans.map((s) => s.code)).toEqual(scans);
    if (prevented) expect(result.prevented).toEqual(prevented);
  });

  it('flushes a code without Enter 150 ms after its last key, and once', () => {
    const result = run(burst('8901234567890'));
    const lastKeyAt = 100 + 12 * 50;
    vi.advanceTimersByTime(149);
    expect(result.scans).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(result.scans).toEqual([{ code: '8901234567890', at: lastKeyAt + 150 }]);
    vi.advanceTimersByTime(1000);
    expect(result.scans).toHaveLength(1);
  });

  it('ends a code that no check could end when the next key is stamped 150 ms after its last', () => {
    // Both codes were queued behind a busy page and reach it one after the other.
    const { target, scans } = attach();
    const sent = performance.now() - 1000;
    [...'8901234567890'].forEach((key, i) => press(target, key, { at: sent + 5 * i }));
    [...'8901234567891'].forEach((key, i) => press(target, key, { at: sent + 210 + 5 * i }));
    vi.advanceTimersByTime(1000);
    expect(scans.map((scan) => scan.code)).toEqual(['8901234567890', '8901234567891']);
  });

  it('keeps one code whole while the page is busy for 200 ms in the middle of its burst', async () => {
    vi.useRealTimers();
    const { target, scans } = attach();
    const sent = performance.now();
    const keys = [...'8901234567890'];
    keys.slice(0, 6).forEach((key, i) => press(target, key, { at: sent + 5 * i }));
    while (performance.now() < sent + 230); // the page's work, while the scanner sends the rest
    // The overdue check runs before the queued keys are handled.
    await new Promise((resolve) => setTimeout(resolve, 0));
    keys.slice(6).forEach((key, i) => press(target, key, { at: sent + 30 + 5 * i }));
    press(target, 'Enter', { at: sent + 30 + 5 * 7 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(scans.map((scan) => scan.code)).toEqual(['8901234567890']);
  });

  // The desktop window can hold keys before the page sees them: a burst stamped 5 ms a key whose
  // keys are seen 100 ms after their stamps, the page's clock having seen a key on time before.
  function lateBurst(code: string) {
    const { target, scans } = attach();
    press(target, 'x');
    vi.advanceTimersByTime(1000);
    const sent = performance.now();
    vi.advanceTimersByTime(100);
    const keys = [...code];
    const last = keys.pop()!;
    keys.forEach((key, i) => press(target, key, { at: sent + 5 * i }));
    return { target, scans, last: () => press(target, last, { at: sent + 5 * keys.length }) };
  }

  it('keeps a burst whole when the window holds its keys for 200 ms after the first three', () => {
    const { target, scans } = attach();
    const sent = performance.now();
    const keys = [...'8901234567890'];
    keys.slice(0, 3).forEach((key, i) => {
      press(target, key, { at: sent + 5 * i });
      vi.advanceTimersByTime(5);
    });
    vi.advanceTimersByTime(200);
    keys.slice(3).forEach((key, i) => press(target, key, { at: sent + 15 + 5 * i }));
    press(target, 'Enter', { at: sent + 15 + 5 * 10 });
    vi.advanceTimersByTime(1000);
    expect(scans.map((scan) => scan.code)).toEqual(['8901234567890']);
  });

  it('keeps a late burst whole when its last key is held 200 ms more', () => {
    const burst = lateBurst('8901234567890');
    vi.advanceTimersByTime(200);
    burst.last();
    press(burst.target, 'Enter');
    vi.advanceTimersByTime(1000);
    expect(burst.scans.map((scan) => scan.code)).toEqual(['8901234567890']);
  });

  // After a late burst, the next code's keys come on time but for the last, held `lastHeldMs`.
  function onTimeAfterLate(lastHeldMs: number, pauseMs = 1000) {
    const late = lateBurst('8901234567890');
    late.last();
    press(late.target, 'Enter');
    vi.advanceTimersByTime(pauseMs);
    const sent = performance.now();
    [...'890123456789'].forEach((key, i) => {
      press(late.target, key, { at: sent + 5 * i });
      vi.advanceTimersByTime(5);
    });
    vi.advanceTimersByTime(lastHeldMs);
    press(late.target, '1', { at: sent + 60 });
    press(late.target, 'Enter', { at: sent + 65 });
    vi.advanceTimersByTime(1000);
    return late.scans.map((scan) => scan.code);
  }

  it('keeps a burst whole whose last key is held, when the window held the keys of a code before it', () => {
    expect(onTimeAfterLate(200)).toEqual(['8901234567890', '8901234567891']);
  });

  it('forgets how late the window was once it has handed keys over on time for 10 s', () => {
    // A code ended without its last key: by its stamps that key starts nothing new, so the cut
    // code is what the scanner hands on.
    expect(onTimeAfterLate(200, 11_000)).toEqual(['8901234567890', '890123456789']);
  });

  it('ends a late burst without Enter once it has waited as long again as its keys were held', () => {
    const burst = lateBurst('8901234567890');
    burst.last();
    vi.advanceTimersByTime(150 + 100 - 1); // its first key was held 100 ms
    expect(burst.scans).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(burst.scans.map((scan) => scan.code)).toEqual(['8901234567890']);
    vi.advanceTimersByTime(1000);
    expect(burst.scans).toHaveLength(1);
  });

  it('reads no key while paused, and leaves its Enter alone', () => {
    const result = run([...burst('8901234567890'), ['Enter', 10]], 6, () => true);
    vi.advanceTimersByTime(1000);
    expect(result.scans).toEqual([]);
    expect(result.prevented).toEqual([false]);
  });

  it('drops a half-received code when detached', () => {
    const result = run(burst('8901234'));
    result.detach();
    vi.advanceTimersByTime(1000);
    expect(result.scans).toEqual([]);
  });

  it('ignores the 29 named keys', () => {
    expect(scannerIgnoredKeys.size).toBe(29);
    expect(['F1', 'F12', 'Insert', 'CapsLock'].every((key) => scannerIgnoredKeys.has(key))).toBe(true);
  });
});
