// Rupees as the page writes them: the core's money text until a display currency takes over.
// One formatter per number of decimals: toLocaleString makes one afresh at every call, which a
// screen of a few hundred amounts (a year's heatmap) feels.
const rupeeFormats = new Map<number, Intl.NumberFormat>();

export function formatRupees(amount: number, decimals: number): string {
  let format = rupeeFormats.get(decimals);
  if (!format) {
    format = new Intl.NumberFormat('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    rupeeFormats.set(decimals, format);
  }
  return '₹' + format.format(amount);
}

// The decimals of a rupee amount: those asked for, but never fewer than its paise need, so that
// 12.50 is never shown as 13 beside a payable of 12.50; a whole amount keeps its whole form.
export function rupeeDecimals(amount: number, decimals: number): number {
  const hasPaise = Math.round(Math.abs(amount) * 100) % 100 !== 0;
  return hasPaise ? Math.max(decimals, 2) : decimals;
}

export const formatRupeeAmount = (amount: number, decimals: number): string =>
  formatRupees(amount, rupeeDecimals(amount, decimals));
