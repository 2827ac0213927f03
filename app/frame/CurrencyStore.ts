// The display currency: its settings, the current rates and where they came from, and the
// money formatters bound to it. Rates are refreshed on an age check whether conversion is on or not.
import { createStore } from 'zustand/vanilla';
import { setCorePlatform } from '../core/core';
import { SettingsStore } from '../database/SettingsStore';
import {
  type CurrencyDisplayState,
  type FormatOptions,
  convertForDisplayWith,
  currencyReportHeaderWith,
  formatCurrencyForPdfWith,
  formatCurrencyWith,
} from './currencyFormat';
import { errorMessage } from './errorMessage';
import {
  type RateProvider,
  defaultRateProvider,
  fallbackSource,
  fetchRatesWithFallback,
  readCachedRates,
  staleCheckIntervalMs,
} from './exchangeRates';
import { showToast } from './toast';

export type RateStatus = 'idle' | 'cached' | 'connected' | 'offline';

export interface CurrencyState extends CurrencyDisplayState {
  initialized: boolean;
  refreshIntervalMinutes: number;
  base: string;
  lastUpdated: string | null;
  status: RateStatus;
  usingCache: boolean;
  refreshing: boolean;
  init(): void;
  // The setters change the store at once; a failed settings write puts back the stored value.
  setEnabled(on: boolean): Promise<void>;
  setDisplayCurrency(code: string): Promise<void>;
  setDecimalPlaces(places: number): Promise<void>;
  setRefreshInterval(minutes: number): Promise<void>;
  refreshNow(): Promise<void>;
}

type StoredFields = Pick<CurrencyState, 'enabled' | 'displayCurrency' | 'decimalPlaces' | 'refreshIntervalMinutes'>;

const settingKeys = {
  enabled: 'currency_dynamic_enabled',
  displayCurrency: 'currency_display',
  decimalPlaces: 'currency_decimal_places',
  refreshIntervalMinutes: 'currency_refresh_interval',
} as const satisfies Record<keyof StoredFields, string>;

function readNumber(text: string | undefined): number {
  return text === undefined || text.trim() === '' ? Number.NaN : Number(text);
}

// The four values as the settings hold them, with the fall-backs for unreadable numbers.
function storedFields(): StoredFields {
  const get = (key: string) => SettingsStore.getState().get(key);
  const decimals = readNumber(get(settingKeys.decimalPlaces));
  const interval = readNumber(get(settingKeys.refreshIntervalMinutes));
  return {
    enabled: get(settingKeys.enabled) === 'true',
    displayCurrency: get(settingKeys.displayCurrency) || 'INR',
    decimalPlaces: Number.isFinite(decimals) ? decimals : 2,
    refreshIntervalMinutes: Number.isFinite(interval) && interval !== 0 ? interval : 360,
  };
}

function isStale(lastUpdated: string | null, intervalMinutes: number, now = Date.now()): boolean {
  if (!lastUpdated) return true;
  return !(now - Date.parse(lastUpdated) < intervalMinutes * 60_000);
}

export function createCurrencyStore(provider: RateProvider = defaultRateProvider) {
  let ageCheck: ReturnType<typeof setInterval> | undefined;

  return createStore<CurrencyState>()((set, get) => {
    async function store<K extends keyof StoredFields>(field: K, value: StoredFields[K]): Promise<void> {
      set({ [field]: value } as Pick<StoredFields, K>);
      try {
        await SettingsStore.getState().setSetting(settingKeys[field], String(value));
      } catch (error) {
        showToast(`Failed to save currency setting: ${errorMessage(error)}`, 'error');
        set({ [field]: storedFields()[field] } as Pick<StoredFields, K>);
      }
    }

    return {
      initialized: false,
      enabled: false,
      displayCurrency: 'INR',
      decimalPlaces: 2,
      refreshIntervalMinutes: 360,
      base: 'INR',
      rates: {},
      lastUpdated: null,
      status: 'idle',
      usingCache: false,
      refreshing: false,

      init() {
        if (get().initialized) return;
        const cached = readCachedRates();
        set({
          initialized: true,
          ...storedFields(),
          rates: cached?.rates ?? {},
          base: cached?.base ?? 'INR',
          lastUpdated: cached?.fetchedAt ?? null,
          status: cached ? 'cached' : 'idle',
          usingCache: cached !== undefined,
        });
        const staleNow = () => isStale(get().lastUpdated, get().refreshIntervalMinutes);
        if (staleNow()) void get().refreshNow();
        clearInterval(ageCheck);
        ageCheck = setInterval(() => {
          if (staleNow() && !get().refreshing) void get().refreshNow();
        }, staleCheckIntervalMs);
      },

      async setEnabled(on) {
        const written = store('enabled', on);
        if (on && get().lastUpdated === null) void get().refreshNow();
        await written;
      },
      setDisplayCurrency: (code) => store('displayCurrency', code),
      setDecimalPlaces: (places) => store('decimalPlaces', places),
      setRefreshInterval: (minutes) => store('refreshIntervalMinutes', minutes),

      async refreshNow() {
        if (get().refreshing) return;
        set({ refreshing: true });
        const { result, fromCache } = await fetchRatesWithFallback(provider);
        set({
          rates: result.rates,
          base: result.base,
          lastUpdated: result.fetchedAt,
          status: !fromCache ? 'connected' : result.source === fallbackSource ? 'offline' : 'cached',
          usingCache: fromCache,
          refreshing: false,
        });
      },
    };
  });
}

export const CurrencyStore = createCurrencyStore();

// The money formatter of every screen.
export function formatCurrency(amount: number, options?: FormatOptions): string {
  return formatCurrencyWith(amount, CurrencyStore.getState(), options);
}

export function formatCurrencyForPdf(amount: number, options?: FormatOptions): string {
  return formatCurrencyForPdfWith(amount, CurrencyStore.getState(), options);
}

export function convertForDisplay(amount: number): number {
  return convertForDisplayWith(amount, CurrencyStore.getState());
}

export function currencyReportHeader(): string[] {
  return currencyReportHeaderWith(CurrencyStore.getState());
}

// Money text written by the core (ledger notes, audit details) reads as the screens do: the
// core's decimals are the rupee decimals a screen would ask for with `legacyDecimals`.
// The core writes money in its ledger notes and audit texts as the page shows it.
export function installCoreMoneyFormatter(): void {
  setCorePlatform({ formatCurrency: (amount, decimals) => formatCurrency(amount, { legacyDecimals: decimals }) });
}
