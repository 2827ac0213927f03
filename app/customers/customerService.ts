// The customer module: records, the ranked search, the VIP list and the segments.
import {
  type Customer,
  type CustomerCsvPreview,
  type CustomerFields,
  type CustomerImportResult,
  type NewCustomer,
  runCustomerCommand,
} from './commands';

export type {
  Customer,
  CustomerCsvPreview,
  CustomerFields,
  CustomerImportResult,
  CustomerSegment,
  ImportLogEntry,
  LoyaltyTier,
  NewCustomer,
} from './commands';

// A phone already on file fails with the engine's message, which contains "UNIQUE".
export async function createCustomer(customer: NewCustomer): Promise<Customer> {
  return runCustomerCommand('customers.create', { customer });
}

export async function updateCustomer(id: number, fields: CustomerFields): Promise<void> {
  runCustomerCommand('customers.update', { id, fields });
}

export async function deleteCustomer(id: number): Promise<void> {
  runCustomerCommand('customers.delete', { id });
}

// At most 10 rows, the best matches first.
export async function searchCustomers(text: string): Promise<Customer[]> {
  return runCustomerCommand('customers.search', { text });
}

export async function getAllCustomers(): Promise<Customer[]> {
  return runCustomerCommand('customers.getAll');
}

export async function getVipCustomers(): Promise<Customer[]> {
  return runCustomerCommand('customers.getVip');
}

export async function recomputeCustomerSegments(): Promise<void> {
  runCustomerCommand('customers.recomputeSegments');
}

// The header and the first five data rows; refuses a file the import would refuse.
export async function previewCustomerCsv(text: string): Promise<CustomerCsvPreview> {
  return runCustomerCommand('customers.previewCsv', { text });
}

// One customer per acceptable row, each its own write; the log names every refused row.
export async function importCustomerCsv(text: string): Promise<CustomerImportResult> {
  return runCustomerCommand('customers.importCsv', { text });
}
