// The currency service as a screen sees it: the store's fields, its actions, and a formatter
// that redraws the screen when the display currency, decimals or rates change.
import { CurrencyStore, type CurrencyState } from './CurrencyStore';
import { type FormatOptions, formatCurrencyWith, formatExchangeRate, formatTimeAgo } from './currencyFormat';
import { useStore } from './useStore';

export function useCurrency() {
  const view = useStore(CurrencyStore, (state: CurrencyState) => ({
    enabled: state.enabled,
    displayCurrency: state.displayCurrency,
    decimalPlaces: state.decimalPlaces,
    refreshIntervalMinutes: state.refreshIntervalMinutes,
    rates: state.rates,
    lastUpdated: state.lastUpdated,
    status: state.status,
    usingCache: state.usingCache,
    refreshing: state.refreshing,
    setEnabled: state.setEnabled,
    setDisplayCurrency: state.setDisplayCurrency,
    setDecimalPlaces: state.setDecimalPlaces,
    setRefreshInterval: state.setRefreshInterval,
    refreshNow: state.refreshNow,
  }));
  return {
    ...view,
    format: (amount: number, options?: FormatOptions) => formatCurrencyWith(amount, view, options),
    rateLine: formatExchangeRate(view.rates, view.displayCurrency),
    lastUpdatedLabel: formatTimeAgo(view.lastUpdated),
  };
}
