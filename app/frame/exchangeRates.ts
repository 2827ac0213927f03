// Exchange rates for the display currency: fetched from the rate service, kept in localStorage,
// and never a reason for a screen to fail (the rupee-only set is the last resort).
import config from '../../manifest/config.json';
import { errorMessage } from './errorMessage';

export interface ExchangeRates {
  base: string;
  // Units of each currency worth one unit of `base`.
  rates: Record<string, number>;
  fetchedAt: string;
  source: string;
}

export interface RateProvider {
  id: string;
  fetchRates(base: string, signal?: AbortSignal): Promise<ExchangeRates>;
}

export interface FetchOutcome {
  result: ExchangeRates;
  fromCache: boolean;
  error?: string;
}

export const exchangeRateTimeoutMs = 8_000;
export const retryDelayMs = 1_500;
export const staleCheckIntervalMs = 60_000;
export const rateCacheKey = 'tillwick_currency_rates_v1';
export const fallbackSource = 'fallback';

interface RateAnswer {
  result?: string;
  base_code?: string;
  rates?: Record<string, number>;
}

// A provider for a service that answers GET <origin>/v6/latest/<base>.
export function createRateProvider(id: string, origin: string): RateProvider {
  return {
    id,
    async fetchRates(base, signal) {
      const cancel = new AbortController();
      const timer = setTimeout(() => cancel.abort(), exchangeRateTimeoutMs);
      const passOn = () => cancel.abort();
      signal?.addEventListener('abort', passOn);
      if (signal?.aborted) cancel.abort();
      try {
        const response = await fetch(`${origin}/v6/latest/${base}`, { signal: cancel.signal });
        if (!response.ok) throw new Error(`Exchange rate API responded ${response.status}`);
        const answer = (await response.json()) as RateAnswer;
        if (answer.result !== 'success' || !answer.rates) {
          throw new Error('Exchange rate API returned an error result');
        }
        return {
          base: answer.base_code ?? base,
          rates: answer.rates,
          fetchedAt: new Date().toISOString(),
          source: id,
        };
      } finally {
        clearTimeout(timer);
        signal?.removeEventListener('abort', passOn);
      }
    },
  };
}

// The service's address is shared with the security policy's connect-src, so both come from one place.
export const defaultRateProvider = createRateProvider(
  config.exchangeRateService.provider,
  config.exchangeRateService.origin,
);

export function readCachedRates(): ExchangeRates | undefined {
  try {
    const stored = JSON.parse(localStorage.getItem(rateCacheKey) ?? 'null') as Partial<ExchangeRates> | null;
    if (!stored?.rates || !stored.base || !stored.fetchedAt) return undefined;
    return stored as ExchangeRates;
  } catch {
    return undefined;
  }
}

export function writeCachedRates(rates: ExchangeRates): void {
  try {
    localStorage.setItem(rateCacheKey, JSON.stringify(rates));
  } catch {
    // A full storage only costs the cache.
  }
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// Two tries 1.5 s apart, then the cache, then rupees alone; never fails.
export async function fetchRatesWithFallback(provider: RateProvider = defaultRateProvider): Promise<FetchOutcome> {
  let error: unknown;
  for (let attempt = 0; attempt < 2; attempt++) {
    if (attempt > 0) await wait(retryDelayMs);
    try {
      const result = await provider.fetchRates('INR');
      writeCachedRates(result);
      return { result, fromCache: false };
    } catch (failure) {
      error = failure;
    }
  }
  const message = errorMessage(error, 'Exchange rate API unavailable');
  const cached = readCachedRates();
  if (cached) return { result: cached, fromCache: true, error: message };
  const rupeesOnly = { base: 'INR', rates: { INR: 1 }, fetchedAt: new Date().toISOString(), source: fallbackSource };
  return { result: rupeesOnly, fromCache: true, error: message };
}
