import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { testScreen } from '../testScreen';
import { DateField, isDayWithin, settleMs } from './DateField';

const { root } = testScreen();

it.each([
  ['2024-02-29', undefined, undefined, true],
  ['2023-02-29', undefined, undefined, false],
  ['0202-01-01', undefined, undefined, true],
  ['0000-02-29', undefined, undefined, true], // year 0, not 1900, which was no leap year
  ['2026-12-31', undefined, undefined, true],
  ['2026-03-06', undefined, '2026-03-05', false],
  ['2026-02-28', '2026-03-01', undefined, false],
  ['2026-03-05', '2026-03-01', '2026-03-05', true],
  ['', undefined, undefined, false],
])('reads %s between %s and %s as a date: %s', (text, min, max, within) => {
  expect(isDayWithin(text, min, max)).toBe(within);
});

describe('DateField', () => {
  let read: string[];
  let field: HTMLInputElement;
  const show = (bounds: { min?: string; max?: string } = {}) => {
    read = [];
    act(() =>
      render(<DateField label="End" value="2026-12-01" {...bounds} onChange={(day) => read.push(day)} />, root),
    );
    field = root.querySelector('input')!;
    field.focus();
  };
  // The dates a date field reports as "12/31/2026" is typed over its day, key by key.
  const typeDay31 = () => {
    for (const value of ['2026-12-03', '2026-12-31'])
      act(() => {
        field.value = value;
        field.dispatchEvent(new Event('input'));
      });
  };
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    act(() => render(null, root));
    vi.useRealTimers();
  });

  it.each([
    ['leaving the field', () => act(() => void field.dispatchEvent(new Event('blur')))],
    ['Enter', () => act(() => void field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' })))],
    ['the date standing a moment', () => act(() => void vi.advanceTimersByTime(settleMs))],
  ])('reads the finished date on %s, never one the keys passed through', (_, finish) => {
    show();
    typeDay31();
    act(() => void vi.advanceTimersByTime(settleMs - 1));
    expect(read).toEqual([]);
    finish();
    expect(read).toEqual(['2026-12-31']);
  });

  it('takes any whole date without bounds, and puts the one in force back for a date out of them', () => {
    show();
    act(() => {
      field.value = '0202-01-01';
      field.dispatchEvent(new Event('input'));
    });
    act(() => void field.dispatchEvent(new Event('blur')));
    expect(read).toEqual(['0202-01-01']);

    show({ max: '2026-12-15' });
    typeDay31();
    act(() => void field.dispatchEvent(new Event('blur')));
    expect(read).toEqual([]);
    expect(field.value).toBe('2026-12-01');
  });
});
