import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBill, type BillLine } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { settle, testScreen } from '../testScreen';
import { ReportsPage } from './ReportsPage';

const { root } = testScreen();

const revenue = () => root.querySelector('[data-figure="day-revenue"] .stat-value')!.textContent;
const line = (price: number): BillLine => ({
  product_id: 101,
  product_name: 'Rice',
  quantity: 1,
  mrp: price,
  selling_price: price,
  gst_rate: 0,
});

beforeAll(loadCoreForTests);
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
  vi.setSystemTime(new Date(2026, 1, 10, 12, 0));
  runDatabaseCommand('db.createFresh');
  await execute("INSERT INTO products (id, name, uom, stock_quantity) VALUES (101, 'Rice', 'KG', 50)");
});
afterEach(() => {
  vi.useRealTimers();
});

describe('ReportsPage', () => {
  it('shows a sale made on the screen at its next reload, and a reopened screen the same figures', async () => {
    await createBill({ lines: [line(400)], paymentMode: 'UPI' });
    act(() => render(<ReportsPage />, root));
    await settle();
    expect(revenue()).toBe('₹400');

    await createBill({ lines: [line(600)], paymentMode: 'CASH' });
    await act(() => void vi.advanceTimersByTime(30_000));
    await settle();
    expect(revenue()).toBe('₹1,000');
    expect(root.querySelector('main')!.getAttribute('aria-busy')).toBe('false');

    act(() => render(null, root));
    act(() => render(<ReportsPage />, root));
    await settle();
    expect(revenue()).toBe('₹1,000');
  });
});
