import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppRoutes } from '../AppRoutes';
import { createBill, voidBill } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll, queryOne } from '../database/query';
import { LowStockStore } from '../layout/LowStockStore';
import { SessionStore } from '../staff/SessionStore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { SalesmenPage } from './SalesmenPage';
import { addSalesman } from './salesmenService';

const { root, find, button, type } = testScreen();
const toasts = shownToasts();

const rows = () =>
  [...root.querySelectorAll('.salesmen-table tbody tr')].map((row) =>
    [...row.querySelectorAll('td')].map((cell) => cell.textContent?.trim()),
  );
async function click(element: Element) {
  await act(() => void (element as HTMLElement).click());
  await settle();
}
const signInAs = (role: string) =>
  SessionStore.setState({ user: { id: 3, username: 'Someone', role, totp_enrolled: 0 }, pendingTotpUser: null });
async function show() {
  act(() => render(<SalesmenPage />, root));
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  runDatabaseCommand('db.createFresh');
  await execute("INSERT INTO products (id, name, selling_price, stock_quantity) VALUES (1, 'Soap', 100, 50)");
  signInAs('ADMIN');
});
afterEach(() => {
  vi.useRealTimers();
});

async function sellAt(when: Date, salesmanId: number, name: string, pct: number) {
  vi.setSystemTime(when);
  const line = { product_id: 1, product_name: 'Soap', quantity: 1, mrp: 100, selling_price: 100, gst_rate: 18 };
  return createBill({
    lines: [line],
    salesmanId,
    salesmanName: name,
    commissionPct: pct,
    paymentMode: 'CASH',
    cashReceived: 200,
  });
}

describe('SalesmenPage', () => {
  it("ranks today's figures of the local day, void bills included", async () => {
    await addSalesman({ name: 'Ravi', phone: '9876543210', base_salary: 12000, default_commission_pct: 2.5 });
    await addSalesman({ name: 'Asha' });
    await addSalesman({ name: 'Idle' });
    const [ravi, asha] = await queryAll<{ id: number }>('SELECT id FROM salesmen ORDER BY id');
    await sellAt(new Date(2026, 2, 4, 23, 59), ravi.id, 'Ravi', 10); // yesterday, local time
    await sellAt(new Date(2026, 2, 5, 0, 30), ravi.id, 'Ravi', 10);
    const voided = await sellAt(new Date(2026, 2, 5, 9, 0), ravi.id, 'Ravi', 5);
    await voidBill(voided.id);
    await sellAt(new Date(2026, 2, 5, 11, 0), asha.id, 'Asha', 2);
    vi.setSystemTime(new Date(2026, 2, 5, 18, 0));
    await show();

    expect(rows()).toEqual(
      [
        ['1', 'Ravi 9876543210', '₹12,000', '2.5%', '₹236', '2', '₹17.70'],
        ['2', 'Asha NO PHONE', '₹0', '0%', '₹118', '1', '₹2.36'],
        ['3', 'Idle NO PHONE', '₹0', '0%', '₹0', '0', '₹0'],
      ].map((row) => [...row, '']),
    );
    expect([...root.querySelectorAll('.salesman-rank .stat-label')].map((e) => e.textContent)).toEqual([
      'Performance Rank #1',
      'Performance Rank #2',
      'Performance Rank #3',
    ]);
  });

  it('registers with the form values, refuses a blank name and removes from the roster', async () => {
    await show();
    expect(rows()).toEqual([['No salesmen profiles registeredRegister your team to track performance']]);
    await click(button('Register Salesman'));
    expect(find<HTMLInputElement>('input[name=default_commission_pct]').value).toBe('2');
    await type('input[name=name]', '   ');
    await click(find('.salesman-actions .btn-primary'));
    expect(toasts.at(-1)).toMatchObject({ message: 'Salesman name is required', type: 'error' });
    expect(find('.salesman-dialog')).not.toBeNull();

    await type('input[name=name]', ' Meena ');
    await type('input[name=phone]', '98-765 432109');
    await type('input[name=default_commission_pct]', '');
    await click(find('.salesman-actions .btn-primary'));
    expect(toasts.at(-1)).toMatchObject({ message: 'New salesman registered', type: 'success' });
    expect(find('.salesman-dialog')).toBeNull();
    const stored = await queryOne<Record<string, unknown>>('SELECT * FROM salesmen');
    expect(stored).toMatchObject({ name: ' Meena ', phone: '9876543210', default_commission_pct: 0 });
    expect(String(stored?.pin)).toMatch(/^[1-9][0-9]{3}$/);

    await click(find('button[aria-label=Remove]'));
    expect(find('.salesman-remove-dialog')?.textContent).toContain(
      'Are you sure you want to remove " Meena "? This action cannot be undone.',
    );
    await click(button('Delete'));
    expect(toasts.at(-1)).toMatchObject({ message: 'Salesman profile removed', type: 'info' });
    expect((await queryOne<{ is_active: number }>('SELECT is_active FROM salesmen'))?.is_active).toBe(0);
    expect(rows()).toHaveLength(1);
  });

  it('refuses a commission rate beyond 0 to 100 % by its bounds, and its arrows stop at 100', async () => {
    await show();
    await click(button('Register Salesman'));
    await type('input[name=name]', 'Ravi');
    for (const rate of ['250', '-50', '1e6']) {
      await type('input[name=default_commission_pct]', rate);
      await click(find('.salesman-actions .btn-primary'));
      expect(toasts.at(-1), rate).toMatchObject({
        message: 'Operation failed: Commission rate must be between 0% and 100%',
        type: 'error',
      });
      expect(find('.salesman-dialog')).not.toBeNull();
    }
    expect(await queryOne('SELECT COUNT(*) AS n FROM salesmen')).toEqual({ n: 0 });
    const rate = find<HTMLInputElement>('input[name=default_commission_pct]');
    await type('input[name=default_commission_pct]', '99.5');
    for (let press = 0; press < 3; press++)
      act(() => void rate.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', bubbles: true })));
    expect(rate.value).toBe('100');
    await click(find('.salesman-actions .btn-primary'));
    expect(await queryOne('SELECT default_commission_pct FROM salesmen')).toEqual({ default_commission_pct: 100 });
  });

  it('takes the keys typed the moment the form opens, keeps a figure as typed, and Escape keeps it', async () => {
    await show();
    // Not inside act: the dialog must hold the focus before the next key arrives, not a frame later.
    button('Register Salesman').click();
    await Promise.resolve();
    expect(document.activeElement).toBe(find('input[name=name]'));
    await type('input[name=name]', 'Ravi');
    for (const text of ['', '2', '2.', '2.5']) {
      await type('input[name=default_commission_pct]', text);
      expect(find<HTMLInputElement>('input[name=default_commission_pct]').value).toBe(text);
    }
    act(
      () => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })),
    );
    await settle();
    expect(find<HTMLInputElement>('input[name=name]').value).toBe('Ravi');
    await click(button('Cancel'));
    expect(root.querySelector('.salesman-dialog')).toBeNull();
    expect(await queryAll('SELECT id FROM salesmen')).toEqual([]);

    await click(button('Register Salesman'));
    await type('input[name=name]', 'Ravi');
    await type('input[name=default_commission_pct]', '2.5');
    await click(find('.salesman-actions .btn-primary'));
    expect(await queryOne('SELECT default_commission_pct FROM salesmen')).toEqual({ default_commission_pct: 2.5 });
  });

  it.each([
    ['CASHIER', false],
    ['ADMIN', true],
  ])('editing as %s keeps or edits the allocation percents', async (role, seesTiers) => {
    await addSalesman({ name: 'Ravi', daily_allocation_pct: 3, custom_order_pct: 7.5 });
    signInAs(role);
    await show();
    await click(find('button[aria-label=Edit]'));
    expect(find('.salesman-tiers') !== null).toBe(seesTiers);
    await type('input[name=phone]', '12345');
    await click(button('Update Profile'));
    expect(toasts.at(-1)).toMatchObject({ message: 'Salesman updated', type: 'success' });
    expect(await queryOne('SELECT phone, daily_allocation_pct, custom_order_pct FROM salesmen')).toEqual({
      phone: '12345',
      daily_allocation_pct: 3,
      custom_order_pct: 7.5,
    });
  });

  it('opens by Ctrl+S away from the register', async () => {
    history.replaceState(null, '', '#/dashboard');
    act(() => render(<AppRoutes />, root));
    await settle();
    const event = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true });
    act(() => void window.dispatchEvent(event));
    await settle();
    expect(location.hash).toBe('#/salesmen');
    expect(find('h1')?.textContent).toBe('Sales Team');
    LowStockStore.getState().stopPolling();
  });
});
