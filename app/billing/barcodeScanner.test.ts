import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { attachBarcodeScanner, scannerIgnoredKeys } from './barcodeScanner';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// A key sequence: [key, ms since the previous key, repeat?]
type Step = [string, number, boolean?];

function run(steps: Step[], minLength = 6, paused?: () => boolean) {
  const target = new EventTarget();
  const scans: { code: string; at: number }[] = [];
  const start = Date.now();
  const detach = attachBarcodeScanner(target, {
    minLength,
    paused,
    now: () => Date.now(),
    onScan: (code) => scans.push({ code, at: Date.now() - start }),
  });
  const prevented: boolean[] = [];
  for (const [key, gap, repeat] of steps) {
    vi.advanceTimersByTime(gap);
    const event = new KeyboardEvent('keydown', { key, repeat: repeat ?? false, cancelable: true });
    target.dispatchEvent(event);
    if (key === 'Enter') prevented.push(event.defaultPrevented);
  }
  return { scans, prevented, detach };
}

const burst = (code: string, gap = 50): Step[] => [...code].map((key, i): Step => [key, i === 0 ? 100 : gap]);

describe('barcode scanner', () => {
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
