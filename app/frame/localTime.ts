// Stored times are UTC text "YYYY-MM-DD HH:MM:SS"; the screens show them in the local zone.
export const dateOfStored = (utc: string): Date => new Date(`${utc.replace(' ', 'T')}Z`);

const two = (value: number) => String(value).padStart(2, '0');

export const localDayText = (date: Date): string =>
  `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;

export const localMinuteText = (date: Date): string => `${two(date.getHours())}:${two(date.getMinutes())}`;

// The local time as the stored local stamps are written (a coupon's expiry): YYYY-MM-DD HH:MM:SS.
export const localStampText = (date: Date): string =>
  `${localDayText(date)} ${localMinuteText(date)}:${two(date.getSeconds())}`;

// Day/month/four-digit year without leading zeros (5/1/2026).
export const indianDateText = (date: Date): string => date.toLocaleDateString('en-IN');
