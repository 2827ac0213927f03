// Rupees as the page writes them: the core's money text until a display currency takes over.
export function formatRupees(amount: number, decimals: number): string {
  return '₹' + amount.toLocaleString('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
}

// The decimals of a rupee amount: those asked for, but never fewer than its paise need, so that
// 12.50 is never shown as 13 beside a payable of 12.50; a whole amount keeps its whole form.
export function rupeeDecimals(amount: number, decimals: number): number {
  const hasPaise = Math.round(Math.abs(amount) * 100) % 100 !== 0;
  return hasPaise ? Math.max(decimals, 2) : decimals;
}

export const formatRupeeAmount = (amount: number, decimals: number): string =>
  formatRupees(amount, rupeeDecimals(amount, decimals));
