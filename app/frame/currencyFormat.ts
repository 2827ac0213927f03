// Money as text. Amounts are rupees; a display currency changes only the text, never a value.
import { formatRupeeAmount, formatRupees, rupeeDecimals } from '../core/formatRupees';
import { type CurrencyInfo, getCurrencyInfo, pdfCurrencyPrefix } from './currencies';

export interface CurrencyDisplayState {
  enabled: boolean;
  displayCurrency: string;
  decimalPlaces: number;
  rates: Record<string, number>;
}

export interface FormatOptions {
  // Decimals of rupee amounts while no display currency is on; 0 unless a screen asks for more.
  // An amount with paise shows them whatever is asked.
  legacyDecimals?: number;
}

function usableRate(rates: Record<string, number>, code: string): number | undefined {
  if (code === 'INR') return 1;
  const rate = rates[code];
  return Number.isFinite(rate) && rate !== 0 ? rate : undefined;
}

// What amounts are written in: nothing while conversion is off, `null` when the display currency
// has no usable rate (rupees then, so that an amount never carries a sign it was not converted
// to), else the display currency.
function displayTarget(state: CurrencyDisplayState): CurrencyInfo | null | undefined {
  if (!state.enabled) return undefined;
  const info = getCurrencyInfo(state.displayCurrency);
  return usableRate(state.rates, info.code) === undefined ? null : info;
}

export function convertFromInr(amount: number, rates: Record<string, number>, code: string): number {
  const rate = usableRate(rates, code);
  return rate === undefined ? amount : amount * rate;
}

function roundHalfUp(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  return Math.round(value * scale) / scale;
}

// An amount that is no finite number (one that overflowed, which JSON carries as null) has no
// figure to show.
const NO_AMOUNT = '—';

export function formatCurrencyWith(amount: number, state: CurrencyDisplayState, options: FormatOptions = {}): string {
  if (!Number.isFinite(amount)) return NO_AMOUNT;
  const info = displayTarget(state);
  if (info === undefined) return formatRupeeAmount(amount, options.legacyDecimals ?? 0);
  if (info === null) return formatRupees(amount, state.decimalPlaces);
  const converted = convertFromInr(amount, state.rates, info.code);
  try {
    return new Intl.NumberFormat(info.locale, {
      style: 'currency',
      currency: info.code,
      minimumFractionDigits: state.decimalPlaces,
      maximumFractionDigits: state.decimalPlaces,
    }).format(converted);
  } catch {
    return `${info.code} ${converted.toFixed(state.decimalPlaces)}`;
  }
}

// Printable ASCII for PDF fonts: "Rs.2346", "Rs.2345.50", "EUR 2,345.57".
export function formatCurrencyForPdfWith(
  amount: number,
  state: CurrencyDisplayState,
  options: FormatOptions = {},
): string {
  const info = displayTarget(state);
  if (info === undefined) {
    const decimals = rupeeDecimals(amount, options.legacyDecimals ?? 0);
    return 'Rs.' + roundHalfUp(amount, decimals).toFixed(decimals);
  }
  const code = info?.code ?? 'INR';
  const converted = convertFromInr(amount, state.rates, code);
  const digits = { minimumFractionDigits: state.decimalPlaces, maximumFractionDigits: state.decimalPlaces };
  return pdfCurrencyPrefix(code) + converted.toLocaleString('en-US', digits);
}

// The number charts and exports show; rupees again when the display currency has no rate.
export function convertForDisplayWith(amount: number, state: CurrencyDisplayState): number {
  const info = displayTarget(state);
  if (info === undefined) return amount;
  return roundHalfUp(convertFromInr(amount, state.rates, info?.code ?? 'INR'), state.decimalPlaces);
}

export function currencyReportHeaderWith(state: CurrencyDisplayState, now = new Date()): string[] {
  const info = displayTarget(state);
  if (info === undefined) return [];
  const code = info?.code ?? 'INR';
  return [
    `Currency: ${code}`,
    `Exchange Rate: ${formatExchangeRate(state.rates, code)}`,
    `Generated: ${now.toLocaleString()}`,
  ];
}

export function getCurrencySymbol(code: string): string {
  try {
    const parts = new Intl.NumberFormat('en-US', {
      style: 'currency',
      currency: code,
      currencyDisplay: 'narrowSymbol',
    }).formatToParts(0);
    return parts.find((part) => part.type === 'currency')?.value || code;
  } catch {
    return code;
  }
}

export function formatExchangeRate(rates: Record<string, number>, code: string): string {
  if (code === 'INR') return '1 INR = 1 INR';
  const rate = rates[code];
  return Number.isFinite(rate) && rate !== 0 ? `1 INR = ${rate.toFixed(4)} ${code}` : `1 INR = — ${code}`;
}

const plural = (count: number, unit: string) => `${count} ${unit}${count === 1 ? '' : 's'} ago`;

export function formatTimeAgo(time: string | null | undefined, now = Date.now()): string {
  const at = time ? Date.parse(time) : NaN;
  if (Number.isNaN(at)) return 'Never'; // an unreadable time is no known update either
  const seconds = Math.floor((now - at) / 1000);
  if (seconds < 10) return 'Just now';
  if (seconds < 60) return `${seconds} seconds ago`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return plural(minutes, 'minute');
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return plural(hours, 'hour');
  return plural(Math.floor(hours / 24), 'day');
}
