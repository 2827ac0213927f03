// The shop's current calendar month as the expenses screen lists it.
const pad = (value: number) => String(value).padStart(2, '0');

// First and last local day (YYYY-MM-DD) of the month that holds `now`.
export function currentMonthBounds(now = new Date()): { first: string; last: string } {
  const year = now.getFullYear();
  const month = now.getMonth() + 1;
  const lastDay = new Date(year, month, 0).getDate();
  return { first: `${year}-${pad(month)}-01`, last: `${year}-${pad(month)}-${pad(lastDay)}` };
}
