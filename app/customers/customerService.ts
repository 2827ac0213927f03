// The customer module: records, the ranked search, the VIP list and the segments.
import { type Customer, type CustomerFields, type NewCustomer, runCustomerCommand } from './commands';

export type { Customer, CustomerFields, CustomerSegment, LoyaltyTier, NewCustomer } from './commands';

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
