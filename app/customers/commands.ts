// The customer records' core commands.
import { command, commandRunner } from '../core/commandMap';
import type { Customer } from '../database/records';

export type NewCustomer = Partial<
  Pick<Customer, 'phone' | 'email' | 'dob' | 'anniversary' | 'address' | 'city' | 'loyalty_tier'>
> & { name: string };

export type CustomerFields = Partial<
  Record<'name' | 'phone' | 'email' | 'dob' | 'anniversary' | 'address' | 'city' | 'loyalty_tier', string | null>
>;

export interface CustomerCsvPreview {
  header: string[];
  rows: Record<string, string>[];
}

// The import file read: the header names, lower-cased, and the data rows, blank lines left out.
export interface CustomerCsv {
  header: string[];
  rows: string[][];
}

export interface ImportLogEntry {
  row: number;
  status: 'success' | 'error';
  message: string;
}

export interface CustomerImportResult {
  log: ImportLogEntry[];
  imported: number;
  failed: number;
}

export const customerCommands = {
  'customers.previewCsv': command<{ text: string }, CustomerCsvPreview>(),
  'customers.readCsv': command<{ text: string }, CustomerCsv>(),
  'customers.importCsvRows': command<CustomerCsv & { firstRow: number }, CustomerImportResult>(),
  'customers.create': command<{ customer: NewCustomer }, Customer>(),
  'customers.update': command<{ id: number; fields: CustomerFields }, null>(),
  'customers.delete': command<{ id: number }, null>(),
  'customers.search': command<{ text: string }, Customer[]>(),
  'customers.getAll': command<Record<string, never>, Customer[]>(),
  'customers.getVip': command<Record<string, never>, Customer[]>(),
  'customers.recomputeSegments': command(),
  'customers.getById': command<{ id: number }, Customer | null>(),
  'customers.getByPhone': command<{ phone: string }, Customer | null>(),
  'customers.findOrCreate': command<{ phone: string; name: string; dob?: string }, Customer>(),
};

export const runCustomerCommand = commandRunner(customerCommands);
