// A read whose last result is kept while the database is unchanged: called again with the same
// arguments and the same change count, it answers that result without reading.
import { dataChangeCount } from './core';

export function keptUntilChanged<Args extends unknown[], T>(
  read: (...args: Args) => Promise<T>,
): (...args: Args) => Promise<T> {
  let kept: { key: string; changes: number; result: Promise<T> } | undefined;
  return (...args) => {
    const key = JSON.stringify(args);
    // Counted before reading: a write made while the read runs makes the next call read again.
    const changes = dataChangeCount();
    if (kept && kept.key === key && kept.changes === changes) return kept.result;
    const result = read(...args);
    kept = { key, changes, result };
    // A failed read is not kept.
    result.catch(() => {
      if (kept?.result === result) kept = undefined;
    });
    return result;
  };
}
