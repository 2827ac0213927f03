// A label quantity field's figure: the whole number it starts with, 1 when it holds none (so an
// emptied field or 0 is 1); the screens hold it at 1 or more.
export const labelQuantity = (text: string) => Number.parseInt(text, 10) || 1;
