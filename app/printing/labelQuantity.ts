import { wholeNumberIn } from '../frame/numberText';

// The most labels one print takes: more would hang the printer's page.
export const maxLabelQuantity = 999;

// A label quantity field's figure: the whole number written, 1 when it holds none (so an
// emptied field or 0 is 1), at most `maxLabelQuantity`; the screens hold it at 1 or more.
export const labelQuantity = (text: string) => Math.min(maxLabelQuantity, wholeNumberIn(text) || 1);
