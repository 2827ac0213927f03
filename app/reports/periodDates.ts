// Local calendar dates of the reports' periods.
import { localDayText } from '../frame/localTime';

export const todayText = (): string => localDayText(new Date());

export const firstOfMonthText = (): string => `${todayText().slice(0, 8)}01`;

// The local date 30 days before today (720 hours).
export const thirtyDaysAgoText = (): string => localDayText(new Date(Date.now() - 720 * 3600_000));
