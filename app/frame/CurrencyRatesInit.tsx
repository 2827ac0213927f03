// Starts the currency service when the signed-in application is first shown; the store starts
// once per page, so signing in again starts no second timer.
import type { ComponentChildren } from 'preact';
import { useEffect } from 'preact/hooks';
import { CurrencyStore } from './CurrencyStore';

export function CurrencyRatesInit({ children }: { children: ComponentChildren }) {
  useEffect(() => CurrencyStore.getState().init(), []);
  return <>{children}</>;
}
