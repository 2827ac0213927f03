// Thousands of the display currency for chart axes and small cells: ₹25k.
import { CurrencyStore } from '../frame/CurrencyStore';
import { convertFromInr, getCurrencySymbol } from '../frame/currencyFormat';

export function formatKiloAmount(amount: number, decimals = 0): string {
  const { enabled, displayCurrency, rates } = CurrencyStore.getState();
  const symbol = enabled ? getCurrencySymbol(displayCurrency) : '₹';
  const shown = enabled ? convertFromInr(amount, rates, displayCurrency) : amount;
  return `${symbol}${(shown / 1000).toFixed(decimals)}k`;
}
