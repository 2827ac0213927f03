// The sales team: the roster and the day's figures. Each write starts a save through the core.
import { type NewSalesman, type SalesmanFields, runOperationsCommand } from './commands';

export type { Salesman } from '../database/records';
export type { NewSalesman, SalesmanDayPerformance, SalesmanFields } from './commands';

// The values of a new salesman in the form.
export const emptySalesmanForm = {
  name: '',
  phone: '',
  base_salary: 0,
  default_commission_pct: 2,
  daily_allocation_pct: 0,
  weekly_allocation_pct: 0,
  monthly_allocation_pct: 0,
  yearly_allocation_pct: 0,
  custom_order_pct: 0,
};
export type SalesmanForm = typeof emptySalesmanForm;

export const getActiveSalesmen = async () => runOperationsCommand('salesmen.getActive');

// A missing pin becomes a random four-digit number; missing percents become 0.
export async function addSalesman(fields: NewSalesman): Promise<void> {
  runOperationsCommand('salesmen.add', { fields });
}

export async function updateSalesman(id: number, fields: SalesmanFields): Promise<void> {
  runOperationsCommand('salesmen.update', { id, fields });
}

export async function deactivateSalesman(id: number): Promise<void> {
  runOperationsCommand('salesmen.deactivate', { id });
}

export const getSalesmenTodayPerformance = async () => runOperationsCommand('salesmen.getTodayPerformance');
