// The settings screen's currency card: every control writes at once through the currency store.
import { RefreshCw } from 'lucide-preact';
import { supportedCurrencies } from '../frame/currencies';
import { formatExchangeRate, formatTimeAgo } from '../frame/currencyFormat';
import { useCurrency } from '../frame/useCurrency';
import { Switch } from './Switch';

const refreshChoices = [
  [60, 'Every Hour'],
  [360, 'Every 6 Hours'],
  [720, 'Every 12 Hours'],
  [1440, 'Daily'],
] as const;

const numberOf = (event: Event) => Number((event.currentTarget as HTMLSelectElement).value);

export function CurrencyCard() {
  const currency = useCurrency();
  return (
    <section class="glass-card card-lg settings-card">
      <h3 class="settings-card-heading">🌍 Currency Management</h3>
      <Switch
        label="Enable Dynamic Currency Conversion"
        subtitle="Convert every price across the app using live exchange rates"
        on={currency.enabled}
        onToggle={() => void currency.setEnabled(!currency.enabled)}
      />
      <div class="settings-row">
        <label class="input-group">
          <span class="input-label">Base Currency</span>
          <input class="input" value="INR (Default)" disabled />
        </label>
        <label class="input-group">
          <span class="input-label">Display Currency</span>
          <select
            class="input"
            value={currency.displayCurrency}
            disabled={!currency.enabled}
            onChange={(event) => void currency.setDisplayCurrency((event.currentTarget as HTMLSelectElement).value)}
          >
            {supportedCurrencies.map((info) => (
              <option key={info.code} value={info.code}>
                {info.code} — {info.name}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div class="settings-row">
        <label class="input-group">
          <span class="input-label">Auto Refresh</span>
          <select
            class="input"
            value={String(currency.refreshIntervalMinutes)}
            onChange={(event) => void currency.setRefreshInterval(numberOf(event))}
          >
            {refreshChoices.map(([minutes, label]) => (
              <option key={minutes} value={String(minutes)}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label class="input-group">
          <span class="input-label">Decimal Places</span>
          <select
            class="input"
            value={String(currency.decimalPlaces)}
            onChange={(event) => void currency.setDecimalPlaces(numberOf(event))}
          >
            {[0, 2, 3, 4].map((places) => (
              <option key={places} value={String(places)}>
                {places}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div class="settings-box">
        <div class="settings-rate-head">
          <strong>Live Exchange Rate</strong>
          <span>{currency.status === 'connected' ? '🟢 Connected' : '🔴 Offline'}</span>
        </div>
        <div class="settings-mono">{formatExchangeRate(currency.rates, currency.displayCurrency)}</div>
        <div class="settings-note">
          Updated {formatTimeAgo(currency.lastUpdated)}
          {currency.usingCache ? ' — Using Cached Exchange Rate' : ''}
        </div>
        <button class="btn btn-secondary" disabled={currency.refreshing} onClick={() => void currency.refreshNow()}>
          <RefreshCw size={14} class={currency.refreshing ? 'settings-spin' : undefined} />
          {currency.refreshing ? 'Refreshing...' : 'Refresh Now'}
        </button>
      </div>
    </section>
  );
}
