import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCorePlatform } from '../core/core';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { CurrencyStore, createCurrencyStore, formatCurrency, installCoreMoneyFormatter } from './CurrencyStore';
import { type ExchangeRates, rateCacheKey, readCachedRates } from './exchangeRates';
import { scriptedProvider } from './scriptedProvider';
import { type Toast, subscribeToToasts } from './toast';

vi.mock('../core/core', async (original) => ({
  ...(await original<typeof import('../core/core')>()),
  setCorePlatform: vi.fn(),
}));

const start = Date.parse('2026-03-01T12:00:00.000Z');
const rates = (fetchedAt: string, usd = 0.012): ExchangeRates => ({
  base: 'INR',
  rates: { INR: 1, USD: usd },
  fetchedAt,
  source: 'fake',
});
const minutes = (n: number) => n * 60_000;

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  SettingsStore.setState({ settings: { ...SettingsStore.getInitialState().settings }, loaded: false });
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(start);
});
afterEach(() => vi.useRealTimers());

describe('CurrencyStore rates', () => {
  it('on a first start refreshes at once and ends connected, with the rates cached', async () => {
    const { provider } = scriptedProvider(rates('2026-03-01T12:00:00.000Z'));
    const store = createCurrencyStore(provider);
    store.getState().init();
    expect(store.getState()).toMatchObject({ initialized: true, status: 'idle', refreshing: true });
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState()).toMatchObject({
      status: 'connected',
      usingCache: false,
      refreshing: false,
      rates: { INR: 1, USD: 0.012 },
      lastUpdated: '2026-03-01T12:00:00.000Z',
    });
    expect(readCachedRates()?.source).toBe('fake');
  });

  it('without network or cache goes offline and tries again only after the interval', async () => {
    const { provider, tries } = scriptedProvider();
    const store = createCurrencyStore(provider);
    store.getState().init();
    await vi.advanceTimersByTimeAsync(1_500);
    expect(tries).toHaveLength(2);
    expect(store.getState()).toMatchObject({ status: 'offline', usingCache: true, rates: { INR: 1 } });
    // The rupee-only set is stamped when it was given, 1.5 s after the start.
    await vi.advanceTimersByTimeAsync(minutes(360) - 1_500);
    expect(tries).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(minutes(1));
    expect(tries).toHaveLength(3);
  });

  it('with a stale cache and no network stays cached and tries every minute', async () => {
    localStorage.setItem(rateCacheKey, JSON.stringify(rates('2026-03-01T05:00:00.000Z', 0.011)));
    const { provider, tries } = scriptedProvider();
    const store = createCurrencyStore(provider);
    store.getState().init();
    expect(store.getState()).toMatchObject({ status: 'cached', usingCache: true, rates: { USD: 0.011 } });
    await vi.advanceTimersByTimeAsync(1_500);
    expect(tries).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(minutes(1));
    await vi.advanceTimersByTimeAsync(1_500);
    expect(tries).toHaveLength(4);
    expect(store.getState()).toMatchObject({ status: 'cached', lastUpdated: '2026-03-01T05:00:00.000Z' });
  });

  it('with a fresh cache does not fetch', async () => {
    localStorage.setItem(rateCacheKey, JSON.stringify(rates('2026-03-01T11:00:00.000Z')));
    const { provider, tries } = scriptedProvider();
    const store = createCurrencyStore(provider);
    store.getState().init();
    store.getState().init();
    await vi.advanceTimersByTimeAsync(minutes(10));
    expect(tries).toHaveLength(0);
    expect(store.getState().status).toBe('cached');
  });

  it('runs one refresh at a time', async () => {
    let answer!: (value: ExchangeRates) => void;
    const { provider, tries } = scriptedProvider(new Promise((resolve) => (answer = resolve)));
    const store = createCurrencyStore(provider);
    const first = store.getState().refreshNow();
    const second = store.getState().refreshNow();
    await second;
    expect(tries).toHaveLength(1);
    expect(store.getState()).toMatchObject({ refreshing: true, status: 'idle' });
    answer(rates('2026-03-01T12:00:00.000Z'));
    await first;
    expect(store.getState()).toMatchObject({ refreshing: false, status: 'connected' });
  });
});

describe('CurrencyStore settings', () => {
  it.each([
    [
      { currency_decimal_places: '0', currency_refresh_interval: '60' },
      { decimalPlaces: 0, refreshIntervalMinutes: 60 },
    ],
    [
      { currency_decimal_places: 'abc', currency_refresh_interval: '0' },
      { decimalPlaces: 2, refreshIntervalMinutes: 360 },
    ],
    [
      { currency_decimal_places: '', currency_refresh_interval: 'x' },
      { decimalPlaces: 2, refreshIntervalMinutes: 360 },
    ],
    [
      { currency_dynamic_enabled: 'true', currency_display: '' },
      { enabled: true, displayCurrency: 'INR' },
    ],
    [
      { currency_dynamic_enabled: 'yes', currency_display: 'EUR' },
      { enabled: false, displayCurrency: 'EUR' },
    ],
  ])('init reads %o', async (stored, expected) => {
    for (const [key, value] of Object.entries(stored)) await SettingsStore.getState().setSetting(key, value);
    const store = createCurrencyStore(scriptedProvider().provider);
    store.getState().init();
    expect(store.getState()).toMatchObject(expected);
  });

  it('writes each setter through to the settings, and switching on without rates refreshes', async () => {
    const { provider, tries } = scriptedProvider(rates('2026-03-01T12:00:00.000Z'));
    const store = createCurrencyStore(provider);
    await store.getState().setEnabled(true);
    await store.getState().setDisplayCurrency('USD');
    await store.getState().setDecimalPlaces(0);
    await store.getState().setRefreshInterval(720);
    expect(tries).toEqual(['INR']);
    const settings = SettingsStore.getState();
    expect(
      ['currency_dynamic_enabled', 'currency_display', 'currency_decimal_places', 'currency_refresh_interval'].map(
        settings.get,
      ),
    ).toEqual(['true', 'USD', '0', '720']);
    expect(store.getState()).toMatchObject({
      enabled: true,
      displayCurrency: 'USD',
      decimalPlaces: 0,
      refreshIntervalMinutes: 720,
    });
  });

  it('shows an error and puts back the stored value when a write fails', async () => {
    const toasts: Toast[] = [];
    const unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
    await SettingsStore.getState().setSetting('currency_display', 'EUR');
    const store = createCurrencyStore(scriptedProvider().provider);
    store.getState().init();
    await execute('DROP TABLE settings');

    const written = store.getState().setDisplayCurrency('USD');
    expect(store.getState().displayCurrency).toBe('USD');
    await written;
    expect(store.getState().displayCurrency).toBe('EUR');
    await store.getState().setDecimalPlaces(4);
    expect(store.getState().decimalPlaces).toBe(2);
    expect(toasts.map(({ type, message }) => [type, message])).toEqual([
      ['error', 'Failed to save currency setting: no such table: settings'],
      ['error', 'Failed to save currency setting: no such table: settings'],
    ]);
    unsubscribe();
  });
});

describe('money text bound to the store', () => {
  it('is what the core writes into its texts once installed', () => {
    installCoreMoneyFormatter();
    const installed = vi.mocked(setCorePlatform).mock.calls.at(-1)?.[0].formatCurrency;
    expect(installed).toBeTypeOf('function');
    CurrencyStore.setState({ enabled: false });
    expect(installed!(2345.5, 2)).toBe('₹2,345.50');
    expect(installed!(2345.5, 0)).toBe(formatCurrency(2345.5));
    CurrencyStore.setState({ enabled: true, displayCurrency: 'USD', decimalPlaces: 2, rates: { USD: 0.012 } });
    expect(installed!(1000, 0)).toBe('$12.00');
    CurrencyStore.setState(CurrencyStore.getInitialState());
  });
});
