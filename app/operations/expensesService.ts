// The expenses module: categories, expenses and the over-budget warning.
import {
  type BudgetWarning,
  type ExpenseCategoryChoice,
  type ExpenseCategoryTotal,
  type ExpenseDaySummary,
  type ExpenseInput,
  type ListedExpense,
  runOperationsCommand,
} from './commands';

export type { Expense } from '../database/records';
export type {
  BudgetWarning,
  ExpenseCategoryChoice,
  ExpenseCategoryTotal,
  ExpenseDaySummary,
  ExpenseInput,
  ExpensePaymentMode,
  ListedExpense,
} from './commands';

export async function seedExpenseCategories(): Promise<void> {
  runOperationsCommand('expenses.seedCategories');
}

// Each bound optional (YYYY-MM-DD, inclusive); category "All" or none for every category.
export async function getExpenses(from?: string, to?: string, category?: string): Promise<ListedExpense[]> {
  return runOperationsCommand('expenses.get', { from, to, category });
}

// The expense is saved; the warning comes back when its category's month is over budget.
export async function addExpense(input: ExpenseInput): Promise<BudgetWarning | undefined> {
  return runOperationsCommand('expenses.add', { input }) ?? undefined;
}

export async function getExpenseCategories(): Promise<ExpenseCategoryChoice[]> {
  return runOperationsCommand('expenses.getCategories');
}

export async function getTodayExpensesTotal(): Promise<number> {
  return runOperationsCommand('expenses.getTodayTotal');
}

export async function getExpensesToday(): Promise<ExpenseDaySummary> {
  return runOperationsCommand('expenses.getToday');
}

export async function getExpensesTotalForDate(date: string): Promise<number> {
  return runOperationsCommand('expenses.getTotalForDate', { date });
}

export async function getExpensesByCategory(start: string, end: string): Promise<ExpenseCategoryTotal[]> {
  return runOperationsCommand('expenses.getByCategory', { start, end });
}
