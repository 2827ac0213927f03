// The loyalty module's customer lookups and the register's registration.
import { type Customer, runCustomerCommand } from './commands';

export async function getCustomerById(id: number): Promise<Customer | undefined> {
  return runCustomerCommand('customers.getById', { id }) ?? undefined;
}

export async function getCustomerByPhone(phone: string): Promise<Customer | undefined> {
  return runCustomerCommand('customers.getByPhone', { phone }) ?? undefined;
}

// The customer with that phone as stored, or a new one; a new one needs a name.
export async function findOrCreateCustomer(phone: string, name: string, dob?: string): Promise<Customer> {
  return runCustomerCommand('customers.findOrCreate', { phone, name, dob });
}

export const loyaltyService = { getCustomerById, getCustomerByPhone, findOrCreateCustomer };
