import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { addExpense, getExpenseCategories, getExpenses, seedExpenseCategories } from './expensesService';

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createFresh');
  await seedExpenseCategories();
});

describe('expensesService', () => {
  it('records expenses and hands back the over-budget warning', async () => {
    const rent = (await getExpenseCategories()).find((category) => category.name === 'RENT')!;
    expect(rent.limit).toBe(50000);
    expect(await addExpense({ amount: 50000, category: String(rent.id), date: '2026-03-02' })).toBeUndefined();
    expect(await addExpense({ amount: 1, category: String(rent.id), date: '2026-03-03', title: 'Fan' })).toEqual({
      warning: 'Budget limit for RENT has been exceeded! Spent: ₹50,001 / Limit: ₹50,000',
    });
    expect((await getExpenses('2026-03-01', '2026-03-31')).map((e) => [e.title, e.category, e.expense_date])).toEqual([
      ['Fan', 'RENT', '2026-03-03'],
      ['', 'RENT', '2026-03-02'],
    ]);
  });

  it("throws the core's refusal unchanged and writes nothing", async () => {
    for (const amount of [Number.NaN, Number.POSITIVE_INFINITY, Number('12abc')]) {
      await expect(addExpense({ amount, category: '1' })).rejects.toThrow(new Error('Amount must be a finite number'));
    }
    await expect(addExpense({ amount: 5 } as never)).rejects.toThrow(
      new Error('Invalid arguments for expenses.add: input.category is missing'),
    );
    expect(await getExpenses()).toEqual([]);
  });
});
