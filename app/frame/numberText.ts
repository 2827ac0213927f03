// How number fields read their text. People write amounts with grouping commas, the Indian way
// ("1,00,000") or the Western way ("100,000"), so both give the plain number; a text that is no
// number by those rules is no number at all, never its leading digits ("12abc" is not 12). An
// amount copied from a screen or an invoice keeps its rupee sign ("₹1,250.00", "Rs.1,250"): it
// reads as the amount it shows.

const westernGroups = /^\d{1,3}(,\d{3})+$/;
const indianGroups = /^\d{1,2}(,\d{2})*,\d{3}$/;

// The number written, or NaN: an optional sign, the whole part (grouped or not), an optional
// decimal part ("12." is 12 and ".5" is 0.5, as they are while being typed) and, as the browser's
// own number field takes it, an exponent ("1e3").
const rupeeSign = /^([+-]?)\s*(?:₹|Rs\.?|INR)\s*/i;

export function numberIn(text: string): number {
  const written = text.trim().replace(rupeeSign, '$1');
  const match = /^([+-]?)([\d,]*)(\.\d*)?([eE][+-]?\d+)?$/.exec(written);
  if (!match) return Number.NaN;
  const [, sign, whole, fraction = '', exponent = ''] = match;
  if (whole.includes(',') && !westernGroups.test(whole) && !indianGroups.test(whole)) return Number.NaN;
  const digits = whole.replaceAll(',', '');
  if (!digits && fraction.length < 2) return Number.NaN;
  // + 0 turns a typed "-0" into 0.
  return Number(`${sign}${digits}${fraction}${exponent}`) + 0;
}

// The reading most number fields take: the decimal written, 0 when the text is none.
export const decimalOf = (text: string) => {
  const value = numberIn(text);
  return Number.isNaN(value) ? 0 : value;
};

// A count: the whole part of the number written ("2.7" is 2, "-2.7" is -2), NaN when none.
export const wholeNumberIn = (text: string) => Math.trunc(numberIn(text)) + 0;

// For a field stored as text: a number written with grouping commas, a rupee sign or blanks is
// stored plainly ("1,250" and "₹1,250" as "1250"); any other text stays as typed ("12." while
// it is typed), for its readers or the screen to judge.
export const plainNumberText = (text: string) => {
  const value = numberIn(text);
  return Number.isNaN(value) || /^[+-]?\d*\.?\d*([eE][+-]?\d+)?$/.test(text) ? text : String(value);
};

// A text field's number that is written but is no number ("0,5", "12abc"); an empty one is not.
export const isUnreadableNumber = (text: string) => text.trim() !== '' && Number.isNaN(numberIn(text));
