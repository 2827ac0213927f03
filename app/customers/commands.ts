// The customer records' core commands.
import { command, commandRunner } from '../core/commandMap';

export type LoyaltyTier = 'Bronze' | 'Silver' | 'Gold' | 'Platinum';
export type CustomerSegment = 'New' | 'VIP' | 'Regular' | 'At-Risk' | 'Lapsed';

// One row of `customers`.
export interface Customer {
  id: number;
  name: string;
  phone: string;
  email: string;
  address: string;
  city: string;
  state: string;
  loyalty_tier: LoyaltyTier;
  loyalty_points: number;
  segment: CustomerSegment;
  dob: string | null;
  anniversary: string | null;
  total_spend: number;
  total_spent: number;
  visit_count: number;
  referrer_id: number | null;
  last_purchase_date: string | null;
  last_visit: string | null;
  created_at: string;
  updated_at: string;
}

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
