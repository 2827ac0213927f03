import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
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
});
