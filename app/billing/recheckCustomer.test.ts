import { beforeAll, beforeEach, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { subscribeToToasts, type Toast } from '../frame/toast';
import { CartStore } from './CartStore';
import { recheckCustomerAfterUndo } from './useRegister';

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createFresh'));

it('after a sale was undone, the cart names only a customer the store still holds, and says who went', async () => {
  const toasts: Toast[] = [];
  const unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
  await execute("INSERT INTO customers (id, name, phone, loyalty_points) VALUES (1, 'Asha', '9876543210', 40)");
  const cases = [
    // Kept: the stored points, which the undo may have put back, are what the cart offers.
    { customer: { id: 1, name: 'Asha', phone: '9876543210', tier: 'Bronze', loyalty_points: 90 }, kept: true },
    // Taken back with the sale: registered while the first copy could not be written.
    { customer: { id: 2, name: 'Meera', phone: '9876500000', tier: 'Bronze', loyalty_points: 0 }, kept: false },
    // The id now names another customer: never sold to under the wrong name.
    { customer: { id: 1, name: 'Ravi', phone: '9000000001', tier: 'Bronze', loyalty_points: 0 }, kept: false },
  ];
  for (const { customer, kept } of cases) {
    toasts.length = 0;
    CartStore.getState().setCustomer(customer);
    CartStore.getState().setPointsRedeemed(40);
    await recheckCustomerAfterUndo();
    const now = CartStore.getState().customer;
    if (kept) {
      // The points the cashier redeemed stay while the customer holds them.
      expect(now).toEqual({ ...customer, loyalty_points: 40 });
      expect(CartStore.getState().pointsRedeemed).toBe(40);
      expect(toasts).toEqual([]);
    } else {
      expect(now).toBeNull();
      expect(toasts.map((toast) => toast.message)).toEqual([
        `Customer ${customer.name} was not kept, as their save failed: register them again.`,
      ]);
    }
  }
  // Points the undone sale's save had given back are gone: only those held may be redeemed.
  toasts.length = 0;
  CartStore.getState().setCustomer(cases[0].customer);
  CartStore.getState().setPointsRedeemed(80);
  await recheckCustomerAfterUndo();
  expect(CartStore.getState().pointsRedeemed).toBe(0);
  expect(toasts.map((toast) => toast.message)).toEqual(['Asha holds 40 points now: redeem them again.']);
  unsubscribe();
});
