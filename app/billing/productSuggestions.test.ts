import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProductSuggestions, fetchAiRecommendations, type SuggestionReply } from './productSuggestions';

describe('createProductSuggestions', () => {
  let settings: Record<string, string>;
  let shown: string[][];
  let replies: { names: string[]; resolve(reply: SuggestionReply | undefined): void }[];

  const start = () =>
    createProductSuggestions({
      setting: (key) => settings[key],
      fetchRecommendations: (customerId, names, endpoint) => {
        expect([customerId, endpoint]).toEqual([99, 'http://127.0.0.1:9/suggest']);
        return new Promise((resolve) => replies.push({ names, resolve }));
      },
      show: (names) => shown.push(names),
    });

  beforeEach(() => {
    vi.useFakeTimers();
    settings = { ai_enabled: 'true', ai_endpoint: 'http://127.0.0.1:9/suggest' };
    shown = [];
    replies = [];
  });
  afterEach(() => vi.useRealTimers());

  it('sends one request 400 ms after the last of quick changes, with every name', async () => {
    const suggestions = start();
    suggestions.linesChanged(['Tea']);
    await vi.advanceTimersByTimeAsync(100);
    suggestions.linesChanged(['Tea', 'Salt']);
    await vi.advanceTimersByTimeAsync(100);
    suggestions.linesChanged(['Tea', 'Salt', 'Oil']);
    await vi.advanceTimersByTimeAsync(399);
    expect(replies).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(replies.map((reply) => reply.names)).toEqual([['Tea', 'Salt', 'Oil']]);
    replies[0].resolve({ recommendations: ['Sugar', 'Jaggery'] });
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toEqual([['Sugar', 'Jaggery']]);
  });

  it.each([
    ['no reply', undefined],
    ['no list', { other: 1 }],
    ['a list with a number', { recommendations: ['Sugar', 3] }],
    ['a text', { recommendations: 'Sugar' }],
  ])('keeps the suggestions for %s, and an empty list empties them', async (_, reply) => {
    const suggestions = start();
    suggestions.linesChanged(['Tea']);
    await vi.advanceTimersByTimeAsync(400);
    replies[0].resolve(reply as SuggestionReply | undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toEqual([]);
    suggestions.linesChanged(['Tea', 'Salt']);
    await vi.advanceTimersByTimeAsync(400);
    replies[1].resolve({ recommendations: [] });
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toEqual([[]]);
  });

  it("drops a reply that is not the latest request's", async () => {
    const suggestions = start();
    suggestions.linesChanged(['Tea']);
    await vi.advanceTimersByTimeAsync(400);
    suggestions.linesChanged(['Tea', 'Salt']);
    await vi.advanceTimersByTimeAsync(400);
    replies[1].resolve({ recommendations: ['Newer'] });
    replies[0].resolve({ recommendations: ['Older'] });
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toEqual([['Newer']]);
  });

  it('empties the suggestions without a request when switched off or the cart is empty', async () => {
    const suggestions = start();
    suggestions.linesChanged(['Tea']);
    await vi.advanceTimersByTimeAsync(400);
    suggestions.linesChanged([]); // the bill was saved while the request was out
    replies[0].resolve({ recommendations: ['Late'] });
    await vi.advanceTimersByTimeAsync(400);
    settings.ai_enabled = 'false';
    suggestions.linesChanged(['Tea']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(replies).toHaveLength(1);
    expect(shown).toEqual([[], []]);
  });

  it('sends nothing once the register has stopped it', async () => {
    const suggestions = start();
    suggestions.linesChanged(['Tea']);
    suggestions.stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(replies).toHaveLength(0);
  });
});

describe('fetchAiRecommendations', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('posts the fixed body and answers the parsed reply', async () => {
    const fetch = vi.fn().mockResolvedValue(new Response('{"recommendations":["Sugar"]}', { status: 200 }));
    vi.stubGlobal('fetch', fetch);
    expect(await fetchAiRecommendations(99, ['Tea', 'Salt'], 'http://127.0.0.1:9/s')).toEqual({
      recommendations: ['Sugar'],
    });
    const [endpoint, request] = fetch.mock.calls[0];
    expect([endpoint, request.method, request.headers]).toEqual([
      'http://127.0.0.1:9/s',
      'POST',
      { 'Content-Type': 'application/json' },
    ]);
    expect(JSON.parse(request.body)).toEqual({ customer_id: 99, recent_purchases: ['Tea', 'Salt'] });
  });

  it.each([
    [
      'a status of 500',
      () => Promise.resolve(new Response('oops', { status: 500 })),
      'AI Engine HTTP error! status: 500',
    ],
    ['a body that is no JSON', () => Promise.resolve(new Response('<html>', { status: 200 })), 'JSON'],
    ['a refused connection', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('logs %s and answers nothing', async (_, answer, message) => {
    vi.stubGlobal('fetch', vi.fn(answer));
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await fetchAiRecommendations(99, ['Tea'], 'http://127.0.0.1:9/s')).toBeUndefined();
    expect(logged).toHaveBeenCalledWith(
      'AI Engine Connection Failed:',
      expect.objectContaining({ message: expect.stringContaining(message) }),
    );
    logged.mockRestore();
  });

  it('sends nothing without an endpoint', async () => {
    const fetch = vi.fn();
    vi.stubGlobal('fetch', fetch);
    expect(await fetchAiRecommendations(99, ['Tea'], '')).toBeUndefined();
    expect(fetch).not.toHaveBeenCalled();
  });
});
