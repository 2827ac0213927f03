// One margin text for the dashboard and the reports: one decimal, "0.0" without revenue.
export const marginText = (net: number, revenue: number) => (revenue === 0 ? 0 : (net / revenue) * 100).toFixed(1);
