import { describe, expect, it } from 'vitest';
import { getCurrencyInfo, supportedCurrencies } from './currencies';
import {
  type CurrencyDisplayState,
  convertForDisplayWith,
  convertFromInr,
  currencyReportHeaderWith,
  formatCurrencyForPdfWith,
  formatCurrencyWith,
  formatExchangeRate,
  formatTimeAgo,
  getCurrencySymbol,
} from './currencyFormat';

const off: CurrencyDisplayState = { enabled: false, displayCurrency: 'INR', decimalPlaces: 2, rates: {} };
const usd: CurrencyDisplayState = {
  enabled: true,
  displayCurrency: 'USD',
  decimalPlaces: 2,
  rates: { INR: 1, USD: 0.012 },
};
const eur: CurrencyDisplayState = { enabled: true, displayCurrency: 'EUR', decimalPlaces: 2, rates: { EUR: 0.011 } };
// Conversion on, but only the rupee-only set is held.
const usdWithoutRate: CurrencyDisplayState = { ...usd, rates: { INR: 1 } };

describe('money text', () => {
  it.each([
    ['a whole amount in whole rupees by default', 1421, off, undefined, '₹1,421'],
    ['paise shown though whole rupees were asked', 123456.789, off, { legacyDecimals: 0 }, '₹1,23,456.79'],
    ['a half rupee', 12.5, off, undefined, '₹12.50'],
    ['what rounds to whole paise stays whole', 12.996, off, undefined, '₹13'],
    ['rupee decimals on request', 13, off, { legacyDecimals: 2 }, '₹13.00'],
    ['a negative amount', -500, off, undefined, '₹-500'],
    ['a negative amount with paise', -38.75, off, undefined, '₹-38.75'],
    ['zero', 0, off, undefined, '₹0'],
    ['converted to dollars', 1000, usd, { legacyDecimals: 0 }, '$12.00'],
    ['no usable rate: rupees with the configured decimals', 2345.5, usdWithoutRate, undefined, '₹2,345.50'],
    ['a zero rate is no rate', 100, { ...usd, rates: { USD: 0 } }, undefined, '₹100.00'],
    ['a code outside the catalogue is rupees', 1234.5, { ...usd, displayCurrency: 'XYZ' }, undefined, '₹1,234.50'],
    ['no figure: null, as JSON carries an overflowed amount', null as unknown as number, off, undefined, '—'],
    ['no figure: NaN, converted', Number.NaN, usd, undefined, '—'],
    ['no figure: infinity, with decimals', Number.POSITIVE_INFINITY, off, { legacyDecimals: 2 }, '—'],
  ])('formatCurrencyWith: %s', (_case, amount, state, options, expected) => {
    expect(formatCurrencyWith(amount, state, options)).toBe(expected);
  });

  it.each([
    ['off, whole', 1421, off, undefined, 'Rs.1421'],
    ['off, paise shown though whole rupees were asked', 1420.7, off, undefined, 'Rs.1420.70'],
    ['off, two decimals', 2345.5, off, { legacyDecimals: 2 }, 'Rs.2345.50'],
    ['euro', 213233.6, eur, undefined, 'EUR 2,345.57'],
    ['dollar', 1000, usd, undefined, '$12.00'],
    ['no usable rate falls back to rupees', 2345.5, usdWithoutRate, undefined, 'Rs.2,345.50'],
  ])('formatCurrencyForPdfWith: %s', (_case, amount, state, options, expected) => {
    expect(formatCurrencyForPdfWith(amount, state, options)).toBe(expected);
  });

  it('converts for charts and exports, rounded to the configured decimals', () => {
    expect(convertForDisplayWith(123.456, off)).toBe(123.456);
    expect(convertForDisplayWith(1234.5, usd)).toBe(14.81);
    expect(convertForDisplayWith(1234.5, usdWithoutRate)).toBe(1234.5);
    expect(convertFromInr(100, { USD: Number.NaN }, 'USD')).toBe(100);
    expect(convertFromInr(100, { USD: 0.5 }, 'INR')).toBe(100);
  });

  it('heads exports only while conversion is on, naming the currency really written', () => {
    const at = new Date(2026, 0, 15, 10, 30);
    expect(currencyReportHeaderWith(off, at)).toEqual([]);
    expect(currencyReportHeaderWith(usd, at)).toEqual([
      'Currency: USD',
      'Exchange Rate: 1 INR = 0.0120 USD',
      `Generated: ${at.toLocaleString()}`,
    ]);
    expect(currencyReportHeaderWith(usdWithoutRate, at).slice(0, 2)).toEqual([
      'Currency: INR',
      'Exchange Rate: 1 INR = 1 INR',
    ]);
  });

  it.each([
    ['INR', { USD: 0.0119876 }, '1 INR = 1 INR'],
    ['USD', { USD: 0.0119876 }, '1 INR = 0.0120 USD'],
    ['USD', { INR: 1 }, '1 INR = — USD'],
    ['EUR', { EUR: 0 }, '1 INR = — EUR'],
  ])('formatExchangeRate for %s', (code, rates, expected) => {
    expect(formatExchangeRate(rates, code)).toBe(expected);
  });

  it.each([
    ['INR', '₹'],
    ['USD', '$'],
    ['EUR', '€'],
    ['GBP', '£'],
    ['NOT-A-CODE', 'NOT-A-CODE'],
  ])('getCurrencySymbol of %s', (code, symbol) => {
    expect(getCurrencySymbol(code)).toBe(symbol);
  });

  const now = Date.parse('2026-03-01T12:00:00.000Z');
  const ago = (seconds: number) => new Date(now - seconds * 1000).toISOString();
  it.each([
    [null, 'Never'],
    ['not a time', 'Never'],
    [ago(-30), 'Just now'],
    [ago(9), 'Just now'],
    [ago(59), '59 seconds ago'],
    [ago(65), '1 minute ago'],
    [ago(60 * 60 * 3), '3 hours ago'],
    [ago(60 * 60), '1 hour ago'],
    [ago(2 * 86400), '2 days ago'],
  ])('formatTimeAgo(%s)', (time, expected) => {
    expect(formatTimeAgo(time, now)).toBe(expected);
  });
});

describe('the catalogue', () => {
  it('holds 55 distinct currencies, rupees first, each accepted by its locale', () => {
    expect(supportedCurrencies).toHaveLength(55);
    expect(supportedCurrencies[0]).toEqual({ code: 'INR', name: 'Indian Rupee', locale: 'en-IN' });
    expect(new Set(supportedCurrencies.map((info) => info.code)).size).toBe(55);
    for (const info of supportedCurrencies) {
      expect(
        () => new Intl.NumberFormat(info.locale, { style: 'currency', currency: info.code }),
        info.code,
      ).not.toThrow();
    }
    expect(getCurrencyInfo('XYZ').code).toBe('INR');
  });
});
