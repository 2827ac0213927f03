import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { queryAll, queryOne } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { type Toast, subscribeToToasts } from '../frame/toast';
import { AdminAuthModal } from '../staff/AdminAuthModal';
import { SessionStore } from '../staff/SessionStore';
import { BillingPage } from './BillingPage';
import { CartStore } from './CartStore';

let root: HTMLElement;
let toasts: Toast[];
let unsubscribe: () => void;

const tShirt = '8901234567890';
const jeans = '8901234567891';
const settle = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 0))));
const find = <T extends Element = HTMLElement>(selector: string) => root.querySelector(selector) as T;
const searchBox = () => find<HTMLInputElement>('.search-input');
const lines = () => CartStore.getState().items.map((line) => [line.product_name, line.quantity, line.discount]);
const signInAs = (role: string) =>
  SessionStore.setState({ user: { id: 3, username: 'Cashier', role, totp_enrolled: 0 }, pendingTotpUser: null });

// Keys as a scanner types them into `field`: made all at once, as key events queue up while the
// page handles the ones before; each printable key also lands in the field.
async function typeInto(field: HTMLInputElement, keys: string, enter = true) {
  const events = [...keys, ...(enter ? ['Enter'] : [])].map(
    (key) => new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }),
  );
  act(() => {
    for (const event of events) {
      field.dispatchEvent(event);
      if (event.defaultPrevented || event.key === 'Enter') continue;
      field.value += event.key;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }
  });
  await settle();
  await settle();
}

function ctrl(key: string) {
  const event = new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true });
  act(() => void window.dispatchEvent(event));
  return event;
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await SettingsStore.getState().load();
  CartStore.getState().clearCart();
  signInAs('CASHIER');
  toasts = [];
  unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
  root = document.createElement('div');
  document.body.append(root);
  act(() =>
    render(
      <>
        <BillingPage />
        <AdminAuthModal />
      </>,
      root,
    ),
  );
  await settle();
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  unsubscribe();
});

describe('BillingPage scans', () => {
  it('adds one unit for a burst into the search box and leaves no characters there', async () => {
    expect(document.activeElement).toBe(searchBox());
    await typeInto(searchBox(), tShirt);
    expect(lines()).toEqual([['Classic White T-Shirt', 1, 0]]);
    expect(searchBox().value).toBe('');
    await typeInto(searchBox(), tShirt, false);
    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    expect(lines()).toEqual([['Classic White T-Shirt', 2, 0]]);
    expect(searchBox().value).toBe('');
  });

  it.each([
    ['AB_123', 'Unrecognized barcode format: "AB_123"'],
    ['8901234567899', 'Product not found for barcode: 8901234567899'],
    ['ZX998877', 'Product not found for barcode: ZX998877'],
  ])('refuses %s and changes nothing', async (code, message) => {
    await typeInto(searchBox(), code);
    expect(toasts.map((toast) => [toast.message, toast.type])).toEqual([[message, 'error']]);
    expect(lines()).toEqual([]);
    expect(await queryAll('SELECT id FROM bills')).toEqual([]);
  });

  it.each([
    ['CASHIER', '.cart-discount'],
    ['ADMIN', '.cart-discount'],
    ['CASHIER', '.cart-qty'],
    ['ADMIN', '.cart-price'],
  ])('as %s, gives %s its value back after a burst and withdraws the supervisor request', async (role, selector) => {
    signInAs(role);
    await typeInto(searchBox(), tShirt);
    const before = CartStore.getState().items[0];
    const field = find<HTMLInputElement>(selector);
    field.focus();
    await typeInto(field, jeans);
    expect(find('.admin-auth')).toBeNull();
    expect(CartStore.getState().items[0]).toEqual(before);
    expect(lines()).toEqual([
      ['Classic White T-Shirt', 1, 0],
      ['Blue Denim Jeans', 1, 0],
    ]);
    const key = field.dataset.field as 'quantity' | 'selling_price' | 'discount';
    expect(find<HTMLInputElement>(selector).value).toBe(String(before[key]));
  });

  it('asks the supervisor before a cashier raises a discount', async () => {
    await typeInto(searchBox(), tShirt);
    const discount = find<HTMLInputElement>('.cart-discount');
    discount.focus();
    discount.value = '5';
    await act(() => void discount.dispatchEvent(new Event('input', { bubbles: true })));
    expect(find('.admin-auth')).not.toBeNull();
    expect(lines()).toEqual([['Classic White T-Shirt', 1, 0]]);
    for (const digit of '2222') {
      act(() =>
        [...root.querySelectorAll<HTMLButtonElement>('.admin-auth button')]
          .find((b) => b.textContent === digit)!
          .click(),
      );
    }
    act(() =>
      [...root.querySelectorAll<HTMLButtonElement>('.admin-auth button')]
        .find((b) => b.textContent === 'VERIFY')!
        .click(),
    );
    await settle();
    expect(lines()).toEqual([['Classic White T-Shirt', 1, 5]]);
  });
});

describe('BillingPage saving', () => {
  it('saves nothing for an empty cart', async () => {
    expect(ctrl('s').defaultPrevented).toBe(true);
    await settle();
    expect(toasts.map((toast) => toast.message)).toEqual(['Cart is empty']);
    expect(await queryAll('SELECT id FROM bills')).toEqual([]);
  });

  it('saves once however often Ctrl+S comes while a save runs, then starts over', async () => {
    await typeInto(searchBox(), tShirt);
    const field = find<HTMLInputElement>('.cash-tendered');
    field.value = '500';
    await act(() => void field.dispatchEvent(new Event('input', { bubbles: true })));
    expect(find('.change-box')?.textContent).toBe(`Change: ₹${81}`);
    ctrl('s');
    ctrl('s');
    act(() => find<HTMLButtonElement>('.generate-bill').click());
    await settle();
    await settle();
    const bills = await queryAll<{ net_amount: number; cash_received: number }>(
      'SELECT net_amount, cash_received FROM bills',
    );
    expect(bills).toEqual([{ net_amount: 418.95, cash_received: 500 }]);
    expect(
      (await queryOne<{ stock_quantity: number }>('SELECT stock_quantity FROM products WHERE id = 1'))?.stock_quantity,
    ).toBe(49);
    expect(toasts.map((toast) => toast.message)).toContain('Bill BILL-00001 saved successfully');
    expect(find('.last-bill-text')?.textContent).toBe(` Bill BILL-00001 processed for ₹${419}`);
    expect(lines()).toEqual([]);
    expect(find<HTMLInputElement>('.cash-tendered').value).toBe('');

    // Past the keys of the last Ctrl+S, which the scanner counts as typing.
    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    await typeInto(searchBox(), tShirt);
    ctrl('s');
    await settle();
    expect(toasts.at(-1)?.message).toBe('Insufficient cash received');
    expect(await queryAll('SELECT id FROM bills')).toHaveLength(1);
  });
});
