// The message a failure carries, or '' when it has none, for screens that show their own words then.
export const failureMessage = (error: unknown): string => (error instanceof Error ? error.message : '');
