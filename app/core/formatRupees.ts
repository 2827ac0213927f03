// Rupees as the page writes them: the core's money text until a display currency takes over.
export function formatRupees(amount: number, decimals: number): string {
  return '₹' + amount.toLocaleString('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
}
