import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Router } from 'wouter-preact';
import { memoryLocation } from 'wouter-preact/memory-location';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { shownToasts, testScreen } from '../testScreen';
import { emptyCustomerForm } from './CustomerFormDialog';
import { createCustomer, getAllCustomers } from './customerService';
import { CustomersPage, customerFormRefusal } from './CustomersPage';

const { root, find, texts, button, type } = testScreen();
const toasts = shownToasts();

let location: ReturnType<typeof memoryLocation>;

// Timers are fake here (the search waits 200 ms), so settling advances them.
const settle = (ms = 0) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));

async function show() {
  location = memoryLocation({ path: '/customers', record: true });
  act(() =>
    render(
      <Router hook={location.hook}>
        <CustomersPage />
      </Router>,
      root,
    ),
  );
  await settle();
}

async function search(text: string) {
  await type('#customer-search', text);
  await settle(200);
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  runDatabaseCommand('db.createFresh');
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the customer form checks', () => {
  it.each([
    [{ name: '  ', phone: '9876543210' }, 'Name is required'],
    [{ name: 'Asha', phone: '' }, 'Phone is required'],
    [{ name: 'Asha', phone: '987654321' }, 'Enter a valid 10-digit phone number'],
    [{ name: 'Asha', phone: '98765x3210' }, 'Enter a valid 10-digit phone number'],
    [{ name: 'Asha', phone: '9876543210' }, undefined],
  ])('%o is refused with %s', (fields, refusal) => {
    expect(customerFormRefusal({ ...emptyCustomerForm, ...fields })).toBe(refusal);
  });
});

describe('CustomersPage', () => {
  it('lists every customer, counts the listed rows and narrows them by search', async () => {
    await createCustomer({ name: 'Asha Iyer', phone: '9876543210', city: 'Pune' });
    await createCustomer({ name: 'Ravi', phone: '9123456780' });
    await createCustomer({ name: 'Meena', phone: '9000000098' });
    runDatabaseCommand('db.execute', {
      sql: "UPDATE customers SET segment = 'VIP', loyalty_points = 1200 WHERE name = 'Ravi'",
      params: [],
    });
    runDatabaseCommand('db.execute', { sql: "UPDATE customers SET segment = '' WHERE name = 'Meena'", params: [] });
    await show();
    await settle();
    expect(texts('.customer-name')).toEqual(['Asha Iyer', 'Meena', 'Ravi']);
    expect(texts('.stat-value')).toEqual(['3', '1', '1', '1,200']);
    expect(texts('.segment-chip')).toEqual(['New', '', 'VIP']);
    expect(root.querySelectorAll('.segment-chip.segment-new')).toHaveLength(2);
    expect(texts('.customers-table td:nth-child(5)')).toEqual(['Pune', 'N/A', 'N/A']);

    await search('98');
    expect(texts('.customer-name')).toEqual(['Asha Iyer', 'Meena']);
    expect(texts('.stat-value')).toEqual(['2', '0', '1', '0']);

    await search('zz');
    expect(texts('.customers-empty')).toEqual(['No results for "zz"Try a different name or phone number']);

    await search('');
    act(() => (root.querySelector('button[title="View Profile"]') as HTMLButtonElement).click());
    expect(location.history.at(-1)).toMatch(/^\/customers\/\d+$/);
  });

  it('adds, refuses and edits customers from the dialog', async () => {
    await show();
    await settle();
    expect(texts('.customers-empty')).toEqual(['No customers foundAdd your first customer using the button above']);

    act(() => button('New Customer').click());
    await type('#customer-name', 'Kiran');
    await type('#customer-phone', '98a76-54 32109');
    expect(find<HTMLInputElement>('#customer-phone').value).toBe('9876543210');
    await type('#customer-tier', 'Gold', 'change');
    await act(() => button('Save Customer').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Customer added', type: 'success' });
    expect(find('.customer-dialog')).toBeNull();
    expect(await getAllCustomers()).toMatchObject([{ name: 'Kiran', loyalty_tier: 'Gold', anniversary: '' }]);

    act(() => button('New Customer').click());
    await type('#customer-name', 'Other');
    await type('#customer-phone', '9876543210');
    await act(() => button('Save Customer').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Phone number already exists', type: 'error' });
    await type('#customer-phone', '98765');
    await act(() => button('Save Customer').click());
    expect(toasts.at(-1)).toMatchObject({ message: 'Enter a valid 10-digit phone number', type: 'error' });
    expect(find('.customer-dialog')).not.toBeNull();
    act(() => button('Cancel').click());

    // Editing writes the contact fields; the tier stays as stored.
    act(() => (root.querySelector('button[title="Edit"]') as HTMLButtonElement).click());
    expect(find('.customer-dialog-title').textContent).toBe('Edit Customer');
    await type('#customer-city', 'Mysuru');
    await type('#customer-tier', 'Platinum', 'change');
    await act(() => button('Save Customer').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Customer updated', type: 'success' });
    expect(await getAllCustomers()).toMatchObject([{ city: 'Mysuru', loyalty_tier: 'Gold' }]);
  });

  it('deletes a customer only after the question', async () => {
    await createCustomer({ name: 'Asha', phone: '9876543210' });
    await show();
    await settle();
    act(() => (root.querySelector('button[title="Delete"]') as HTMLButtonElement).click());
    expect(find('.customer-delete-text').textContent).toBe(
      "Are you sure you want to permanently delete Asha's record? This action cannot be undone.",
    );
    act(() => button('Cancel').click());
    expect(await getAllCustomers()).toHaveLength(1);
    act(() => (root.querySelector('button[title="Delete"]') as HTMLButtonElement).click());
    await act(() => button('Yes, Delete').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Customer deleted', type: 'success' });
    expect(await getAllCustomers()).toHaveLength(0);
  });
});
