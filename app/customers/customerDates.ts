// Dates on the customer screens, and the days until a yearly date comes round again.
import { dateOfStored } from '../frame/localTime';

const dayMs = 24 * 60 * 60 * 1000;

// Stored UTC text ("YYYY-MM-DD HH:MM:SS") or a plain date, as a Date; nothing when unreadable.
export function storedDate(text: string | null | undefined): Date | undefined {
  if (!text) return undefined;
  const date = /^\d{4}-\d{2}-\d{2}$/.test(text) ? new Date(`${text}T00:00:00`) : dateOfStored(text);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

// 14 Dec 2026
export const longDate = (text: string | null | undefined, otherwise = '') =>
  storedDate(text)?.toLocaleDateString('en-IN', { day: 'numeric', month: 'short', year: 'numeric' }) ?? otherwise;

// 14/12/2026
export const shortDate = (text: string | null | undefined, otherwise = '') =>
  storedDate(text)?.toLocaleDateString('en-IN') ?? otherwise;

// Days from now until the date's month and day next come round (today 0); nothing when unreadable.
export function daysUntilYearly(date: string | null | undefined, now = new Date()): number | undefined {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(date ?? '');
  if (!match) return undefined;
  const [month, day] = [Number(match[2]) - 1, Number(match[3])];
  let next = new Date(now.getFullYear(), month, day);
  if (next.getTime() < now.getTime() - dayMs) next = new Date(now.getFullYear() + 1, month, day);
  // Earlier today counts as today.
  return Math.max(0, Math.ceil((next.getTime() - now.getTime()) / dayMs));
}

export interface Reminder {
  kind: 'Birthday' | 'Anniversary';
  days: number;
}

export function upcomingReminder(
  dob: string | null,
  anniversary: string | null,
  now = new Date(),
): Reminder | undefined {
  for (const [kind, date] of [
    ['Birthday', dob],
    ['Anniversary', anniversary],
  ] as const) {
    const days = daysUntilYearly(date, now);
    if (days !== undefined && days >= 0 && days <= 30) return { kind, days };
  }
  return undefined;
}
