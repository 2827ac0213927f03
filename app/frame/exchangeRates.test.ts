import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { type ExchangeRates, fetchRatesWithFallback, rateCacheKey, readCachedRates } from './exchangeRates';
import { scriptedProvider } from './scriptedProvider';

const fresh: ExchangeRates = {
  base: 'INR',
  rates: { INR: 1, USD: 0.012 },
  fetchedAt: '2026-03-01T11:00:00.000Z',
  source: 'fake',
};
const older: ExchangeRates = { ...fresh, rates: { INR: 1, USD: 0.011 }, fetchedAt: '2026-02-01T00:00:00.000Z' };

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(Date.parse('2026-03-01T12:00:00.000Z'));
});
afterEach(() => vi.useRealTimers());

describe('fetchRatesWithFallback', () => {
  it('retries once after 1.5 s and caches what the retry brings', async () => {
    const { provider, tries } = scriptedProvider(new Error('timed out'), fresh);
    const outcome = fetchRatesWithFallback(provider);
    await vi.advanceTimersByTimeAsync(1_499);
    expect(tries).toEqual(['INR']);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toEqual({ result: fresh, fromCache: false });
    expect(tries).toEqual(['INR', 'INR']);
    expect(readCachedRates()).toEqual(fresh);
  });

  it('after two failures answers the cache with the last error', async () => {
    localStorage.setItem(rateCacheKey, JSON.stringify(older));
    const { provider } = scriptedProvider(new Error('first'), new Error('Exchange rate API responded 503'));
    const outcome = fetchRatesWithFallback(provider);
    await vi.advanceTimersByTimeAsync(1_500);
    expect(await outcome).toEqual({ result: older, fromCache: true, error: 'Exchange rate API responded 503' });
    expect(readCachedRates()).toEqual(older);
  });

  it('without a cache answers rupees alone, stamped when given up, and never caches them', async () => {
    const { provider } = scriptedProvider(new Error(''), new Error(''));
    const outcome = fetchRatesWithFallback(provider);
    await vi.advanceTimersByTimeAsync(1_500);
    expect(await outcome).toEqual({
      result: { base: 'INR', rates: { INR: 1 }, fetchedAt: '2026-03-01T12:00:01.500Z', source: 'fallback' },
      fromCache: true,
      error: 'Exchange rate API unavailable',
    });
    expect(localStorage.getItem(rateCacheKey)).toBeNull();
  });
});

describe('the rate cache', () => {
  it.each([
    ['not JSON', '{'],
    ['null', 'null'],
    ['without rates', JSON.stringify({ ...fresh, rates: undefined })],
    ['with an empty base', JSON.stringify({ ...fresh, base: '' })],
    ['without fetchedAt', JSON.stringify({ ...fresh, fetchedAt: undefined })],
  ])('ignores a stored value %s', (_case, stored) => {
    localStorage.setItem(rateCacheKey, stored);
    expect(readCachedRates()).toBeUndefined();
  });
});
