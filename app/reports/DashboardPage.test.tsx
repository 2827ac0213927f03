import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBill, voidBill, type BillLine } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { addExpense } from '../operations/expensesService';
import { settle, testScreen } from '../testScreen';
import { DashboardPage } from './DashboardPage';

const { root } = testScreen();

const navigated: string[] = [];
const figure = (name: string) => {
  const card = root.querySelector(`[data-figure="${name}"]`)!;
  return [card.querySelector('.stat-value')!.textContent, card.querySelector('.figure-note')!.textContent];
};
const rows = (title: string) => {
  const card = [...root.querySelectorAll('section.card')].find((section) => section.textContent?.includes(title))!;
  return [...card.querySelectorAll('tbody tr')].map((row) =>
    [...row.querySelectorAll('td')].map((cell) => cell.textContent),
  );
};
const line = (productId: number, quantity: number, price: number): BillLine => ({
  product_id: productId,
  product_name: `Item ${productId}`,
  quantity,
  mrp: price,
  selling_price: price,
  gst_rate: 0,
});

async function show() {
  act(() => render(<DashboardPage onNavigate={(screen) => navigated.push(screen)} />, root));
  await settle();
  // The cards count up over one second.
  await act(() => void vi.advanceTimersByTime(1100));
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  vi.useFakeTimers({
    toFake: ['Date', 'requestAnimationFrame', 'cancelAnimationFrame', 'setInterval', 'clearInterval'],
  });
  vi.setSystemTime(new Date(2026, 1, 10, 12, 0));
  runDatabaseCommand('db.createFresh');
  await execute(
    "INSERT INTO products (id, name, uom, stock_quantity, reorder_point) VALUES (101, 'Rice', 'KG', 50, 5)",
  );
  await execute("INSERT INTO products (id, name, uom, stock_quantity, reorder_point) VALUES (102, 'Dal', 'KG', 50, 5)");
  await execute("INSERT INTO salesmen (id, name) VALUES (1, 'Ravi')");
  await execute('UPDATE products SET stock_quantity = 50');
  navigated.length = 0;
});
afterEach(() => {
  vi.useRealTimers();
});

describe('DashboardPage', () => {
  it("shows today's figures, void bills included in the day's revenue but not in the team table", async () => {
    await createBill({
      lines: [line(101, 2, 500)],
      salesmanId: 1,
      salesmanName: 'Ravi',
      commissionPct: 2,
      paymentMode: 'CASH',
      cashReceived: 1000,
    });
    const voided = await createBill({
      lines: [line(102, 1, 300)],
      salesmanId: 1,
      salesmanName: 'Ravi',
      commissionPct: 2,
      paymentMode: 'UPI',
    });
    await voidBill(voided.id);
    await createBill({ lines: [line(102, 3, 100)], paymentMode: 'UPI' });
    await addExpense({ amount: 200, category: 'Rent' });
    await execute('UPDATE products SET stock_quantity = 0 WHERE id = 101');
    await execute('UPDATE products SET stock_quantity = -2 WHERE id = 102');
    await show();

    expect(figure('revenue')).toEqual(['₹1,600', '3 invoices generated']);
    expect(figure('expenses')).toEqual(['₹200', '1 transactions logged']);
    expect(figure('net')).toEqual(['₹1,400', '87.5% margin']);
    expect(root.querySelector('[data-figure="net"]')!.classList.contains('edge-green')).toBe(true);
    expect(figure('average')).toEqual(['₹533.33', '6 items sold today']);
    expect(rows('Top Performing Sales Team')).toEqual([['Ravi', '₹1,000', '₹20']]);
    // Negative stock is left out; stock 0 shows red.
    expect(rows('Stock Replenishment Required')).toEqual([['Rice', '0 KG']]);
    expect(root.querySelector('strong.figure-red')?.textContent).toBe('0');
  });

  it('shows zeros and the empty lines on a day without trading, and opens the register', async () => {
    await show();
    expect(figure('revenue')).toEqual(['₹0', '0 invoices generated']);
    expect(figure('net')).toEqual(['₹0', '0.0% margin']);
    expect(root.textContent).toContain('No sales recorded today');
    expect(root.textContent).toContain('No items sold today');
    expect(root.textContent).toContain('All Stock Normal');
    const create = [...root.querySelectorAll('button')].find((button) =>
      button.textContent?.includes('CREATE NEW BILL'),
    )!;
    act(() => create.click());
    expect(navigated).toEqual(['billing']);
  });

  it('counts each card up to its exact figure, paise included', async () => {
    await createBill({ lines: [line(101, 1, 38_559.99)], paymentMode: 'UPI' });
    act(() => render(<DashboardPage onNavigate={(screen) => navigated.push(screen)} />, root));
    await settle();
    await act(() => void vi.advanceTimersByTime(500));
    const midway = Number(figure('revenue')[0]!.replace(/[₹,]/g, ''));
    expect(midway).toBeGreaterThan(0);
    expect(midway).toBeLessThan(38_559.99);
    await act(() => void vi.advanceTimersByTime(600));
    expect(figure('revenue')[0]).toBe('₹38,559.99');
    expect(figure('net')[0]).toBe('₹38,559.99');
    expect(figure('average')[0]).toBe('₹38,559.99');
  });

  it('shows a loss in red with a negative margin and follows the next refresh', async () => {
    await createBill({ lines: [line(101, 1, 400)], paymentMode: 'UPI' });
    await addExpense({ amount: 500, category: 'Rent' });
    await show();
    expect(figure('net')).toEqual(['-₹100', '-25.0% margin']);
    expect(root.querySelector('[data-figure="net"]')!.classList.contains('edge-red')).toBe(true);

    await createBill({ lines: [line(101, 1, 600)], paymentMode: 'UPI' });
    await act(() => void vi.advanceTimersByTime(30_000));
    await settle();
    await act(() => void vi.advanceTimersByTime(1100));
    expect(figure('revenue')[0]).toBe('₹1,000');
    expect(figure('net')).toEqual(['₹500', '50.0% margin']);
  });
});
