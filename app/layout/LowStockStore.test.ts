import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Product } from '../catalogue/productService';
import { createLowStockStore, lowStockPollMs, stockSeverity } from './LowStockStore';

const product = (id: number, stock_quantity: number, reorder_point: number) =>
  ({ id, name: `Item ${id}`, stock_quantity, reorder_point, category: 'General' }) as Product;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('LowStockStore', () => {
  it('polls at once and every 30 s, once however often it is started, and stops', async () => {
    const answers = [[product(1, 2, 5)], [product(1, 2, 5), product(2, 0, 3)], []];
    const read = vi.fn(async () => answers.shift() ?? []);
    const store = createLowStockStore(read);
    store.getState().startPolling();
    store.getState().startPolling();
    await vi.advanceTimersByTimeAsync(0);
    expect(read).toHaveBeenCalledTimes(1);
    expect(store.getState()).toMatchObject({ lowStockCount: 1, prevCount: 0, polling: true });

    await vi.advanceTimersByTimeAsync(lowStockPollMs - 1);
    expect(read).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(read).toHaveBeenCalledTimes(2);
    expect(store.getState()).toMatchObject({ lowStockCount: 2, prevCount: 1 });
    expect(store.getState().lowStockProducts.map((row) => row.id)).toEqual([1, 2]);

    store.getState().stopPolling();
    await vi.advanceTimersByTimeAsync(lowStockPollMs * 3);
    expect(read).toHaveBeenCalledTimes(2);
    // The list stays across a sign-out until the next sign-in's first poll replaces it.
    expect(store.getState()).toMatchObject({ lowStockCount: 2, polling: false });
    store.getState().startPolling();
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState()).toMatchObject({ lowStockCount: 0, prevCount: 2, lowStockProducts: [] });
    store.getState().stopPolling();
  });

  it('keeps the count and the list when a poll fails, and the next poll tries again', async () => {
    const read = vi
      .fn<() => Promise<Product[]>>()
      .mockResolvedValueOnce([product(1, 1, 4)])
      .mockRejectedValueOnce(new Error('no such table: products'))
      .mockResolvedValueOnce([]);
    const store = createLowStockStore(read);
    store.getState().startPolling();
    await vi.advanceTimersByTimeAsync(lowStockPollMs);
    expect(store.getState()).toMatchObject({ lowStockCount: 1, prevCount: 0 });
    expect(store.getState().lowStockProducts).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(lowStockPollMs);
    expect(store.getState()).toMatchObject({ lowStockCount: 0, prevCount: 1 });
    store.getState().stopPolling();
  });
});

describe('stockSeverity', () => {
  it.each([
    [0, 0, 'critical'],
    [-3, 5, 'critical'],
    [2, 5, 'warning'],
    [2.5, 5, 'warning'],
    [3, 5, 'low'],
    [1, 1, 'low'],
    [4, 8, 'warning'],
  ])('stock %d with reorder point %d is %s', (stock, reorder, severity) => {
    expect(stockSeverity(product(1, stock, reorder))).toBe(severity);
  });
});
