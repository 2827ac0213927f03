// The loyalty overview's periods: each ends today and starts today, 7 or 30 days before.
export type LoyaltyPeriod = 'today' | 'week' | 'month';

const daysBack: Readonly<Record<LoyaltyPeriod, number>> = { today: 0, week: 7, month: 30 };

const localDate = (date: Date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;

export function periodRange(period: LoyaltyPeriod, now = new Date()): { firstDate: string; lastDate: string } {
  const first = new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack[period]);
  return { firstDate: localDate(first), lastDate: localDate(now) };
}
