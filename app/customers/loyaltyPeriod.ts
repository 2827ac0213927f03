// The loyalty overview's periods: each ends today and starts today, 7 or 30 days before.
import { localDayText } from '../frame/localTime';

export type LoyaltyPeriod = 'today' | 'week' | 'month';

const daysBack: Readonly<Record<LoyaltyPeriod, number>> = { today: 0, week: 7, month: 30 };

export function periodRange(period: LoyaltyPeriod, now = new Date()): { firstDate: string; lastDate: string } {
  const first = new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack[period]);
  return { firstDate: localDayText(first), lastDate: localDayText(now) };
}
