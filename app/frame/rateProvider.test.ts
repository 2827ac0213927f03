// @vitest-environment node
// The provider against a fake rate service on loopback.
import { type Server, createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { createRateProvider, exchangeRateTimeoutMs } from './exchangeRates';

const answers: Record<string, [status: number, body: string]> = {
  '/v6/latest/INR': [200, JSON.stringify({ result: 'success', base_code: 'INR', rates: { INR: 1, USD: 0.012 } })],
  '/v6/latest/EUR': [200, JSON.stringify({ result: 'success', rates: { EUR: 1 } })],
  '/v6/latest/GBP': [200, JSON.stringify({ result: 'error', 'error-type': 'unsupported-code' })],
  '/v6/latest/JPY': [503, 'busy'],
};

let server: Server;
let origin: string;
const requested: string[] = [];

beforeAll(async () => {
  server = createServer((request, response) => {
    requested.push(`${request.method} ${request.url}`);
    const [status, body] = answers[request.url ?? ''] ?? [404, ''];
    response.writeHead(status, { 'Content-Type': 'application/json' }).end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise((resolve) => server.close(resolve)));

describe('the rate provider', () => {
  it('gets <origin>/v6/latest/<base> and stamps the answer with its id', async () => {
    const before = Date.now();
    const rates = await createRateProvider('loopback', origin).fetchRates('INR');
    expect(requested).toContain('GET /v6/latest/INR');
    expect(rates).toMatchObject({ base: 'INR', rates: { INR: 1, USD: 0.012 }, source: 'loopback' });
    expect(rates.fetchedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(Date.parse(rates.fetchedAt)).toBeGreaterThanOrEqual(before);
    expect((await createRateProvider('loopback', origin).fetchRates('EUR')).base).toBe('EUR');
  });

  it.each([
    ['GBP', 'Exchange rate API returned an error result'],
    ['JPY', 'Exchange rate API responded 503'],
  ])('refuses the answer for %s', async (base, message) => {
    await expect(createRateProvider('loopback', origin).fetchRates(base)).rejects.toThrow(message);
  });

  it('gives up after 8 s, or when the caller cancels', async () => {
    vi.useFakeTimers();
    try {
      const seen: AbortSignal[] = [];
      vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
        seen.push(init.signal!);
        return new Promise((_resolve, reject) =>
          init.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
        );
      });
      const provider = createRateProvider('stuck', origin);
      const timedOut = expect(provider.fetchRates('INR')).rejects.toThrow('aborted');
      await vi.advanceTimersByTimeAsync(exchangeRateTimeoutMs - 1);
      expect(seen[0].aborted).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      await timedOut;

      const caller = new AbortController();
      const cancelled = expect(provider.fetchRates('INR', caller.signal)).rejects.toThrow('aborted');
      caller.abort();
      await cancelled;
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      vi.unstubAllGlobals();
      vi.useRealTimers();
    }
  });
});
