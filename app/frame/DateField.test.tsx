import { render } from 'preact';
import { act } from 'preact/test-utils';
import { expect, it } from 'vitest';
import { testScreen } from '../testScreen';
import { DateField, isDayWithin } from './DateField';

const { root } = testScreen();

it.each([
  ['2024-02-29', true],
  ['2023-02-29', false],
  ['0002-01-01', false],
  ['0202-01-01', false],
  ['1999-12-31', false],
  ['2000-01-01', true],
  ['2026-03-06', false], // after the field's end
  ['', false],
])('reads %s as a day of the period: %s', (text, within) => {
  expect(isDayWithin(text, '2000-01-01', '2026-03-05')).toBe(within);
});

it('hands on only whole dates within its bounds, as a year is typed digit by digit', () => {
  const read: string[] = [];
  act(() =>
    render(<DateField label="Start" value="2026-01-01" max="2026-03-05" onChange={(day) => read.push(day)} />, root),
  );
  const field = root.querySelector('input')!;
  for (const value of ['0002-01-01', '0020-01-01', '0202-01-01', '2021-01-01', '2027-01-01']) {
    act(() => {
      field.value = value;
      field.dispatchEvent(new Event('input'));
    });
  }
  expect(read).toEqual(['2021-01-01']);
  act(() => void field.dispatchEvent(new Event('blur')));
  expect(field.value).toBe('2026-01-01');
  act(() => render(null, root));
});
