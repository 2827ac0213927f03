// A phone is stored as its ten digits. People write it with the country code or the trunk 0 in
// front ("+91 98765 43210", "91-98765-43210", "098765 43210"): those come off once the number
// is whole. While it is typed, digits that may still become such a number are kept, so that
// "+91 98765 43210" typed key by key does not stop at its tenth digit.
export function typedPhoneDigits(text: string): string {
  const digits = text.replace(/\D/g, '');
  if (digits.startsWith('91')) return digits.length >= 12 ? digits.slice(2, 12) : digits;
  if (digits.startsWith('0')) return digits.length >= 11 ? digits.slice(1, 11) : digits;
  return digits.slice(0, 10);
}

// The phone a text gives: as typed above, and never more than ten digits (a number that did not
// become a prefixed one keeps its first ten, as a digits-only field always did).
export const phoneDigits = (text: string) => typedPhoneDigits(text).slice(0, 10);

// What a search for a customer looks for: a text written as a phone as its digits, any other
// text (a name) as it is.
export const phoneOrText = (text: string) => (/^[\d\s()+.-]+$/.test(text.trim()) ? phoneDigits(text) : text);
