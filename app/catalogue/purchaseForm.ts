// How the purchase dialogs read what is typed.
import { decimalOf, wholeNumberIn } from '../frame/numberText';

// The whole number written, or nothing.
const leadingInteger = (text: string) => {
  const value = wholeNumberIn(text);
  return Number.isNaN(value) ? undefined : value;
};

// Ordered units: none or 0 is 1; a negative number stays, for the core to refuse.
export const orderedQuantityField = (text: string) => leadingInteger(text) || 1;

// Units received now: none is 0.
export const receivedQuantityField = (text: string) => leadingInteger(text) ?? 0;

// A unit price: the decimal typed, none is 0.
export const unitPriceField = decimalOf;
