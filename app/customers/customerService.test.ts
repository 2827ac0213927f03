import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { createCustomer, searchCustomers } from './customerService';
import { findOrCreateCustomer, getCustomerByPhone } from './loyaltyService';

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createFresh'));

describe('customer module', () => {
  it('registers at the register and finds the customer again', async () => {
    const created = await findOrCreateCustomer(' 9876543210 ', ' Asha ');
    expect(created).toMatchObject({ name: 'Asha', phone: '9876543210', segment: 'New', loyalty_tier: 'Bronze' });
    expect(await findOrCreateCustomer('9876543210', 'Other')).toEqual(created);
    expect(await getCustomerByPhone('9876543210')).toEqual(created);
    expect(await getCustomerByPhone('1111111111')).toBeUndefined();
    expect((await searchCustomers('asha')).map((c) => c.id)).toEqual([created.id]);
  });

  it("throws the core's refusals unchanged", async () => {
    await createCustomer({ name: 'Asha', phone: '9876543210' });
    await expect(createCustomer({ name: 'Ravi', phone: '9876543210' })).rejects.toThrow(/UNIQUE/);
    await expect(findOrCreateCustomer('9000000000', '  ')).rejects.toThrow(
      new Error('Customer name is required for new registration'),
    );
  });
});
