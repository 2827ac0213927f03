// The text of a failure as the screens show it after their own words.
export const errorMessage = (error: unknown): string => (error instanceof Error ? error.message : String(error));
