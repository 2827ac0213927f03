import { wholeNumberIn } from '../frame/numberText';

// A label quantity field's figure: the whole number written, 1 when it holds none (so an
// emptied field or 0 is 1); the screens hold it at 1 or more.
export const labelQuantity = (text: string) => wholeNumberIn(text) || 1;
