import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBill, type BillLine } from '../billing/billService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll } from '../database/query';
import { AdminAuthModal } from '../staff/AdminAuthModal';
import { SessionStore } from '../staff/SessionStore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { BillHistoryPanel } from './BillHistoryPanel';

const { root, button } = testScreen();
const toasts = shownToasts();

const numbers = () => [...root.querySelectorAll('.history-number')].map((cell) => cell.textContent);
const soap: BillLine = { product_id: 1, product_name: 'Soap', quantity: 2, mrp: 50, selling_price: 50, gst_rate: 0 };

async function open(number: string) {
  const row = [...root.querySelectorAll<HTMLElement>('.history-row')].find((tr) => tr.textContent?.includes(number))!;
  act(() => row.click());
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createFresh');
  await execute("INSERT INTO products (id, name, stock_quantity) VALUES (1, 'Soap', 10)");
  // Two customers named Asha: the bill belongs to the older one.
  await execute("INSERT INTO customers (id, name, phone) VALUES (1, 'Asha', '9000000001'), (2, 'Asha', '9000000002')");
  await execute("INSERT INTO salesmen (id, name) VALUES (1, 'Ravi')");
  await createBill({
    lines: [soap],
    salesmanId: 1,
    salesmanName: 'Ravi',
    commissionPct: 2,
    paymentMode: 'CASH',
    cashReceived: 100,
    customerId: 1,
    customerName: 'Asha',
  });
  await createBill({ lines: [soap], paymentMode: 'UPI' });
  SessionStore.setState({ user: { id: 2, username: 'Admin', role: 'ADMIN', totp_enrolled: 0 }, pendingTotpUser: null });
  act(() =>
    render(
      <>
        <BillHistoryPanel />
        <AdminAuthModal />
      </>,
      root,
    ),
  );
  await settle();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('BillHistoryPanel', () => {
  it('lists the bills newest first and finds them by number or salesman', async () => {
    expect(numbers()).toEqual(['BILL-00002', 'BILL-00001']);
    const search = root.querySelector<HTMLInputElement>('input')!;
    search.value = 'rav';
    await act(() => void search.dispatchEvent(new Event('input', { bubbles: true })));
    await settle();
    expect(numbers()).toEqual(['BILL-00001']);
    act(() => button('✕').click());
    await settle();
    expect(numbers()).toHaveLength(2);
  });

  it("resends the receipt to the bill's own customer, not the newer namesake", async () => {
    const opened = vi.spyOn(window, 'open').mockImplementation(() => null);
    await open('BILL-00001');
    expect(root.textContent).toContain('BILL ITEMS (1)');
    act(() => button('📱 WhatsApp').click());
    const url = new URL(String(opened.mock.calls[0][0]));
    expect(url.pathname).toBe('/919000000001');
    expect(url.searchParams.get('text')).toContain('Bill No: BILL-00001\n');
  });

  it('voids after the yes/no question, restores the stock and drops the bill; a no changes nothing', async () => {
    const asked = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    await open('BILL-00002');
    act(() => button('⚠️ Void & Restore Stock').click());
    await settle();
    expect(numbers()).toHaveLength(2);
    expect(toasts).toEqual([]);

    act(() => button('⚠️ Void & Restore Stock').click());
    await settle();
    await settle();
    expect(asked).toHaveBeenLastCalledWith(
      'Void bill BILL-00002? This will restore inventory stock and cannot be undone.',
    );
    expect(toasts.map(({ message, type }) => [message, type])).toEqual([
      ['✅ Bill BILL-00002 voided, stock restored.', 'success'],
    ]);
    expect(numbers()).toEqual(['BILL-00001']);
    expect(await queryAll('SELECT stock_quantity FROM products WHERE id = 1')).toEqual([{ stock_quantity: 8 }]);
  });
});
