// The reading most number fields take of their text: a decimal as typed ("12.50" is 12.5, "12."
// is 12), 0 when the text does not start with one.
export const decimalOf = (text: string) => {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
};
