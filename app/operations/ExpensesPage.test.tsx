import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { settle, shownToasts, testScreen } from '../testScreen';
import { addExpense, getExpenses, seedExpenseCategories } from './expensesService';
import { ExpensesPage } from './ExpensesPage';

const { root, find, button, type } = testScreen();
const toasts = shownToasts();

const texts = (selector: string) => [...root.querySelectorAll(selector)].map((cell) => cell.textContent);

async function show() {
  act(() => render(<ExpensesPage />, root));
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 1, 10, 12, 0)); // 10 February, local time
  runDatabaseCommand('db.createFresh');
  await seedExpenseCategories();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('ExpensesPage', () => {
  it("lists exactly the current month's expenses, newest first, with their figures", async () => {
    for (const [date, amount, title] of [
      ['2026-01-31', 1, 'January'],
      ['2026-02-01', 1200, 'Rent share'],
      ['2026-02-28', 300.4, 'Tea'],
      ['2026-03-01', 1, 'March'],
    ] as const) {
      await addExpense({ amount, category: '1', date, title, payment_mode: 'BANK_TRANSFER' });
    }
    await show();
    expect(texts('.expenses-table tbody td:nth-child(3)')).toEqual(['Tea', 'Rent share']);
    expect(texts('.expenses-table tbody td:nth-child(2)')).toEqual(['RENT', 'RENT']);
    expect(texts('.expense-mode')).toEqual(['BANK_TRANSFER', 'BANK_TRANSFER']);
    expect(texts('.expenses-table tbody td.expense-amount')).toEqual(['₹300.40', '₹1,200']);
    expect(texts('.stat-value')).toEqual(['₹1,500.40', '2', '6']);
  });

  it('records an expense from the dialog, and refuses one with a field left empty', async () => {
    await show();
    expect(root.textContent).toContain('No expenses recorded this month.');
    act(() => button('RECORD EXPENSE').click());
    expect(texts('#expense-category option')[1]).toBe('MARKETING (Budget: ₹20,000)');
    expect(texts('#expense-mode option')).toEqual(['CASH', 'UPI', 'CARD', 'BANK TRANSFER']);

    await type('#expense-amount', '6000');
    await type('#expense-description', '   ');
    await act(() => button('SAVE EXPENSE').click());
    expect(toasts.at(-1)).toMatchObject({ message: 'Please fill all required fields', type: 'error' });

    const pettyCash = texts('#expense-category option').indexOf('PETTY_CASH (Budget: ₹5,000)');
    await type('#expense-category', find<HTMLSelectElement>('#expense-category').options[pettyCash].value, 'change');
    await act(() => button('SAVE EXPENSE').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({
      message: 'Budget limit for PETTY_CASH has been exceeded! Spent: ₹6,000 / Limit: ₹5,000',
      type: 'error',
    });
    expect(find('.modal-overlay')).toBeNull();
    expect(texts('.expenses-table tbody td:nth-child(3)')).toEqual(['   ']);
    expect((await getExpenses())[0]).toMatchObject({ date: '2026-02-10', amount: 6000, payment_mode: 'CASH' });

    act(() => button('RECORD EXPENSE').click());
    expect(find<HTMLInputElement>('#expense-amount').value).toBe('');
    expect(find<HTMLSelectElement>('#expense-category').selectedIndex).toBe(pettyCash);
    await type('#expense-amount', '10');
    await type('#expense-description', 'Stamps');
    await act(() => button('CANCEL').click());
    act(() => button('RECORD EXPENSE').click());
    expect(find<HTMLInputElement>('#expense-description').value).toBe('Stamps');
  });

  it('keeps the amount as typed and stores the figure it reads as', async () => {
    await show();
    act(() => button('RECORD EXPENSE').click());
    await type('#expense-description', 'Stationery');
    await type('#expense-category', '1', 'change');
    await type('#expense-amount', 'abc');
    await act(() => button('SAVE EXPENSE').click());
    expect(toasts.at(-1)).toMatchObject({ message: 'Please fill all required fields', type: 'error' });
    for (const text of ['1234', '1234.', '1234.5', '1234.56']) {
      await type('#expense-amount', text);
      expect(find<HTMLInputElement>('#expense-amount').value).toBe(text);
    }
    await act(() => button('SAVE EXPENSE').click());
    await settle();
    expect((await getExpenses())[0]).toMatchObject({ amount: 1234.56, title: 'Stationery' });
  });

  it("shows the core's refusal and keeps the dialog open", async () => {
    await show();
    act(() => button('RECORD EXPENSE').click());
    await type('#expense-amount', '1e400');
    await type('#expense-description', 'Huge');
    await type('#expense-category', '1', 'change');
    await act(() => button('SAVE EXPENSE').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Amount must be a finite number', type: 'error' });
    expect(find('.modal-overlay')).not.toBeNull();
    expect(await getExpenses()).toEqual([]);
  });
});
