import { describe, expect, it } from 'vitest';
import { numberIn, plainNumberText, wholeNumberIn } from './numberText';
import { steppedText } from './NumberField';

describe('numberIn', () => {
  it.each([
    ['1,250', 1250],
    ['1,00,000', 100000],
    ['12,34,567', 1234567],
    ['100,000', 100000],
    ['12,500.50', 12500.5],
    [' 7.25 ', 7.25],
    ['12.', 12],
    ['.5', 0.5],
    ['+10', 10],
    ['-2.7', -2.7],
    ['-0', 0],
    ['1e3', 1000],
    // Amounts as the screens, the invoices and the labels write them.
    ['₹1,250.00', 1250],
    ['Rs.1,250.00', 1250],
    ['Rs. 1,00,000', 100000],
    ['INR 99.50', 99.5],
    [' 12 ', 12],
    ['-₹50', -50],
  ])('reads %j as %d', (text, value) => expect(numberIn(text)).toBe(value));

  it.each([
    '',
    '+',
    '.',
    '-',
    '12abc',
    '0,5',
    '₹',
    '₹12abc',
    '$12',
    'Rs1,2',
    'abc',
    '1,2',
    '12,34',
    '1,0000',
    '1,,000',
    ',250',
    '1.2.3',
    'e3',
    '1e',
  ])('takes %j for no number', (text) => expect(numberIn(text)).toBeNaN());

  it('gives counts their whole part and stores grouped texts plainly', () => {
    expect([wholeNumberIn('2.7'), wholeNumberIn('-2.7'), wholeNumberIn('1,000'), wholeNumberIn('x')]).toEqual([
      2,
      -2,
      1000,
      Number.NaN,
    ]);
    expect(['1,250', '1,00,000.5', '12.', 'abc', '', '₹58', ' 30 ', '0,5'].map(plainNumberText)).toEqual([
      '1250',
      '100000.5',
      '12.',
      'abc',
      '',
      '58',
      '30',
      '0,5',
    ]);
  });
});

describe('steppedText', () => {
  it.each([
    ['2', true, { step: 0.5 }, '2.5'],
    ['2.5', true, { step: '0.5' }, '3'],
    ['2.2', true, { step: 0.5 }, '2.5'],
    ['2.2', false, { step: 0.5 }, '2'],
    ['0.25', true, { step: 0.25 }, '0.5'],
    ['0.7', true, { step: 0.1 }, '0.8'],
    ['', true, { step: 0.01, min: 0 }, '0.01'],
    ['5', true, {}, '6'],
    ['1,250', true, {}, '1251'],
    ['1', false, { min: 1 }, '1'],
    ['100', true, { step: 0.5, max: 100 }, '100'],
    ['10', true, { min: 0.01, step: 0.01 }, '10.01'],
  ])('steps %j (up: %s) by %j to %j', (text, up, limits, stepped) =>
    expect(steppedText(text, up, limits)).toBe(stepped),
  );
});
