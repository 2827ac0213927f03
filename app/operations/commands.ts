// The expenses module's core commands.
import { command, commandRunner } from '../core/commandMap';

export type ExpensePaymentMode = 'CASH' | 'UPI' | 'CARD' | 'BANK_TRANSFER';

// One row of `expenses`; `category` holds the id of its category as decimal text.
export interface Expense {
  id: number;
  title: string;
  amount: number;
  category: string;
  payment_mode: string;
  date: string;
  reference_number: string;
  notes: string;
  description: string;
  expense_date: string;
  created_at: string;
}

// As listed: `category` shows the category's name (or the stored text), `category_name` the name.
export type ListedExpense = Expense & { category_name: string | null };

export interface ExpenseInput {
  amount: number;
  category: string;
  title?: string;
  description?: string;
  notes?: string;
  payment_mode?: string;
  date?: string;
  reference_number?: string;
}

export interface ExpenseCategoryChoice {
  id: number;
  name: string;
  limit: number;
}

export interface BudgetWarning {
  warning: string;
}

export interface ExpenseDaySummary {
  total: number;
  items: ListedExpense[];
}

export interface ExpenseCategoryTotal {
  category: string;
  total: number;
}

export const operationsCommands = {
  'expenses.seedCategories': command(),
  'expenses.get': command<{ from?: string; to?: string; category?: string }, ListedExpense[]>(),
  'expenses.add': command<{ input: ExpenseInput }, BudgetWarning | null>(),
  'expenses.getCategories': command<Record<string, never>, ExpenseCategoryChoice[]>(),
  'expenses.getTodayTotal': command<Record<string, never>, number>(),
  'expenses.getToday': command<Record<string, never>, ExpenseDaySummary>(),
  'expenses.getTotalForDate': command<{ date: string }, number>(),
  'expenses.getByCategory': command<{ start: string; end: string }, ExpenseCategoryTotal[]>(),
};

export const runOperationsCommand = commandRunner(operationsCommands);
