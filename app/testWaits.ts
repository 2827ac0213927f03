// A page test waits for the state it checks. Vitest's own wait gives up after one second, which
// a busy machine's work can outrun; this one allows what four times slower still finishes in.
import { vi } from 'vitest';

export const eventually = <T>(check: () => T | Promise<T>): Promise<T> =>
  vi.waitFor(check, { timeout: 10_000, interval: 20 });
