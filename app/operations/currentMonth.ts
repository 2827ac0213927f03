// The shop's current calendar month as the expenses screen lists it.
import { localDayText } from '../frame/localTime';

// First and last local day (YYYY-MM-DD) of the month that holds `now`.
export function currentMonthBounds(now = new Date()): { first: string; last: string } {
  const [year, month] = [now.getFullYear(), now.getMonth()];
  return { first: localDayText(new Date(year, month, 1)), last: localDayText(new Date(year, month + 1, 0)) };
}
