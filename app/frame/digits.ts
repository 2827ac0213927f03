// What a digits-only field keeps of a typed or pasted text: its digits, then at most `count` of
// them ("98-765 43210" is ten digits, not the first ten characters).
export const keepDigits = (text: string, count: number) => text.replace(/\D/g, '').slice(0, count);
