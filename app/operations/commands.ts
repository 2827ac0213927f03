// The operations module's core commands: salesmen and expenses.
import { command, commandRunner } from '../core/commandMap';
import type { Expense, Salesman } from '../database/records';

export type ExpensePaymentMode = 'CASH' | 'UPI' | 'CARD' | 'BANK_TRANSFER';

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

// The figures of the current local day, void bills included.
export type SalesmanDayPerformance = Salesman & { today_sales: number; today_bills: number; today_commission: number };

export type SalesmanFields = Partial<Omit<Salesman, 'id' | 'created_at'>>;
export type NewSalesman = SalesmanFields & { name: string };

export const operationsCommands = {
  'salesmen.getActive': command<Record<string, never>, Salesman[]>(),
  'salesmen.add': command<{ fields: NewSalesman }, null>(),
  'salesmen.update': command<{ id: number; fields: SalesmanFields }, null>(),
  'salesmen.deactivate': command<{ id: number }, null>(),
  'salesmen.getTodayPerformance': command<Record<string, never>, SalesmanDayPerformance[]>(),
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
