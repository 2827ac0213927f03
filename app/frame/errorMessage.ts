// The text of a failure as the screens show it. Given a fallback, the screen's own words stand
// where the failure carries no message of its own.
export function errorMessage(error: unknown, fallback?: string): string {
  if (fallback === undefined) return error instanceof Error ? error.message : String(error);
  return (error instanceof Error && error.message) || fallback;
}
