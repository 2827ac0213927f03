import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBill } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { loadReports } from './reportReads';

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createFresh');
  await execute("INSERT INTO products (id, name, purchase_price, stock_quantity) VALUES (101, 'Rice', 30, 50)");
  await createBill({
    lines: [{ product_id: 101, product_name: 'Rice', quantity: 2, mrp: 50, selling_price: 50, gst_rate: 5 }],
    paymentMode: 'UPI',
  });
});

const today = new Date().toLocaleDateString('en-CA');

afterEach(() => vi.useRealTimers());

describe('loadReports', () => {
  it('keeps the GST summary and the profitability when the P&L cannot be read', async () => {
    await execute('DROP TABLE expenses');
    const figures = await loadReports(today, today, today);
    expect(figures.pnl).toBeNull();
    expect(figures.gst).toMatchObject({ taxable: 100, gst: 5, net: 105 });
    expect(figures.profitability).toMatchObject([{ id: 101, units_sold: 2, revenue: 100 }]);
    // The period's cost of goods is then read on its own.
    expect(figures.periodCogs).toBe(60);
  });

  it("reads a customer's tag again once the moment it counts to has moved on, within the day", async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const now = new Date(2026, 1, 10, 14, 5);
    vi.setSystemTime(now);
    const day = now.toLocaleDateString('en-CA');
    for (let bill = 0; bill < 2; bill++) {
      await createBill({
        lines: [{ product_id: 101, product_name: 'Rice', quantity: 1, mrp: 50, selling_price: 50, gst_rate: 0 }],
        paymentMode: 'UPI',
        customerName: 'Asha',
      });
    }
    // Her last bill turns 30 days old at 14:06 today.
    const monthAgo = new Date(now.getTime() - 30 * 86_400_000 + 60_000).toISOString().slice(0, 19).replace('T', ' ');
    await execute("UPDATE bills SET created_at = ? WHERE customer_name = 'Asha'", [monthAgo]);
    const tags = async () => (await loadReports(day, day, day)).tags.map((slice) => [slice.name, slice.value]);

    expect(await tags()).toEqual([['Regular (Consistent)', 1]]);
    vi.setSystemTime(new Date(2026, 1, 10, 14, 5, 50));
    expect(await tags()).toEqual([['Regular (Consistent)', 1]]);
    // 14:10, nothing written since: she is no longer a regular.
    vi.setSystemTime(new Date(2026, 1, 10, 14, 10));
    expect(await tags()).toEqual([['New Signups', 1]]);
  });
});
