import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll, queryOne } from '../database/query';
import { openImage } from '../core/core';
import { exportImage, loadCoreForTests } from '../core/testCore';
import { firstCopySaved, reopenFirstCopy } from '../database/persistence';
import { computeBillAmounts, createBill, getBillById, getTodayStats, voidBill, type BillLine } from './billService';
import { coversPayable } from './useRegister';
import { eventually } from '../testWaits';

vi.mock('../database/persistence', () => ({
  firstCopySaved: vi.fn(async () => {}),
  reopenFirstCopy: vi.fn(async () => false),
}));

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await execute("INSERT INTO customers (id, name, phone) VALUES (7, 'Asha', '9876543210')");
});
afterEach(() => vi.restoreAllMocks());

const soap: BillLine = { product_id: 1, product_name: 'Soap', quantity: 3, mrp: 50, selling_price: 40, gst_rate: 18 };

describe('billService', () => {
  it('counts a bill saved only once its first stored copy holds it; one that cannot be stored leaves no trace', async () => {
    let store!: { resolve: () => void; reject: (error: Error) => void };
    const stored = () => new Promise<void>((resolve, reject) => (store = { resolve, reject }));
    vi.mocked(firstCopySaved).mockImplementationOnce(stored).mockImplementationOnce(stored);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await execute('UPDATE products SET stock_quantity = 10 WHERE id = 1');

    let saved = false;
    const first = createBill({ lines: [soap], paymentMode: 'CARD' }).then(() => (saved = true));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(saved).toBe(false);
    store.resolve();
    await first;
    // What the first copy holds from here on.
    const firstCopy = exportImage();
    vi.mocked(reopenFirstCopy).mockImplementationOnce(async () => {
      openImage(firstCopy);
      return true;
    });

    const second = createBill({ lines: [soap], paymentMode: 'CARD', customerId: 7, customerName: 'Asha' });
    await eventually(() => expect(firstCopySaved).toHaveBeenCalledTimes(2));
    store.reject(new Error('failed to write file at path: tillwick.sqlite: No space left on device'));
    await expect(second).rejects.toThrow('No space left on device');
    expect(await queryAll('SELECT bill_number, status FROM bills ORDER BY id')).toEqual([
      { bill_number: 'BILL-00001', status: 'COMPLETED' },
    ]);
    expect(await queryOne('SELECT stock_quantity FROM products WHERE id = 1')).toEqual({ stock_quantity: 7 });
    expect(await queryOne('SELECT total_spent, visit_count FROM customers WHERE id = 7')).toEqual({
      total_spent: 0,
      visit_count: 0,
    });
    expect(await queryAll("SELECT id FROM audit_log WHERE action = 'CREATE_BILL'")).toHaveLength(1);

    // The retry is sold once, under the number the failed one had.
    const retried = await createBill({ lines: [soap], paymentMode: 'CARD', customerId: 7, customerName: 'Asha' });
    expect(retried.bill_number).toBe('BILL-00002');
    expect(await queryOne('SELECT stock_quantity FROM products WHERE id = 1')).toEqual({ stock_quantity: 4 });
  });

  it('counts a void only once its first stored copy holds it; one that cannot be stored is undone', async () => {
    await execute('UPDATE products SET stock_quantity = 10 WHERE id = 1');
    const bill = await createBill({ lines: [soap], paymentMode: 'CARD', customerId: 7, customerName: 'Asha' });
    const firstCopy = exportImage();
    vi.mocked(reopenFirstCopy).mockImplementationOnce(async () => {
      openImage(firstCopy);
      return true;
    });
    vi.mocked(firstCopySaved).mockRejectedValueOnce(
      new Error('failed to write file at path: tillwick.sqlite: Disk full'),
    );
    await expect(voidBill(bill.id)).rejects.toThrow('Disk full');
    expect(await queryOne('SELECT status, voided_at FROM bills WHERE id = ?', [bill.id])).toEqual({
      status: 'COMPLETED',
      voided_at: null,
    });
    expect(await queryOne('SELECT stock_quantity FROM products WHERE id = 1')).toEqual({ stock_quantity: 7 });
    expect(await queryOne('SELECT visit_count FROM customers WHERE id = 7')).toEqual({ visit_count: 1 });

    // Stored, the void stands.
    await voidBill(bill.id);
    expect(await queryOne('SELECT status FROM bills WHERE id = ?', [bill.id])).toEqual({ status: 'VOID' });
    expect(await queryOne('SELECT stock_quantity FROM products WHERE id = 1')).toEqual({ stock_quantity: 10 });
  });

  it('voids a bill that cannot be stored when its first copy cannot be read back', async () => {
    vi.mocked(firstCopySaved).mockRejectedValueOnce(new Error('IndexedDB transaction aborted'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(createBill({ lines: [soap], paymentMode: 'CARD' })).rejects.toThrow('IndexedDB transaction aborted');
    expect(await queryAll('SELECT bill_number, status FROM bills')).toEqual([
      { bill_number: 'BILL-00001', status: 'VOID' },
    ]);
  });

  it('saves the amounts the cart was shown and voids them again', async () => {
    const shown = computeBillAmounts({ lines: [soap], couponDiscount: 10, customerId: 7 });
    const bill = await createBill({
      lines: [soap],
      paymentMode: 'CARD',
      customerId: 7,
      customerName: 'Asha',
      couponCode: '',
      couponDiscount: 10,
    });
    expect(bill).toMatchObject({
      bill_number: 'BILL-00001',
      net_amount: shown.payable,
      points_earned: shown.pointsEarned,
    });
    expect(shown.payable).toBeCloseTo(120 + 21.6 - 10, 9);
    expect(await getBillById(bill.id)).toEqual(bill);

    await voidBill(bill.id);
    expect((await getBillById(bill.id))?.status).toBe('VOID');
    // Day figures still count the void bill.
    expect((await getTodayStats()).total_bills).toBe(1);
    await expect(voidBill(bill.id)).rejects.toThrow('Bill is already voided');
    await expect(voidBill(99)).rejects.toThrow('Bill not found');
    expect(await getBillById(99)).toBeUndefined();
  });

  it("reads amounts that overflowed as NaN, and a price beyond any shop's is refused", async () => {
    const huge: BillLine = { ...soap, quantity: 2, selling_price: 1e308 };
    const shown = computeBillAmounts({ lines: [huge] });
    expect(shown).toMatchObject({ gross: 100, net: Number.NaN, gst: Number.NaN, payable: Number.NaN });
    expect(shown.lines[0]).toMatchObject({ selling_price: 1e308, total: Number.NaN });
    await expect(createBill({ lines: [huge], paymentMode: 'CASH' })).rejects.toThrow(
      'Soap: price must be between ₹0 and ₹1,00,00,00,000',
    );
    expect(await queryAll('SELECT id FROM bills')).toEqual([]);
  });

  it("opens the WhatsApp receipt for the customer's phone only when asked", async () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    await createBill({ lines: [soap], paymentMode: 'CASH', cashReceived: 200, customerId: 7, customerName: 'Asha' });
    expect(open).not.toHaveBeenCalled();
    await createBill({
      lines: [soap],
      paymentMode: 'CASH',
      cashReceived: 200,
      customerId: 7,
      customerName: 'Asha',
      sendWhatsapp: 1,
      userName: 'asha',
    });
    expect(open).toHaveBeenCalledTimes(1);
    const [link, target] = open.mock.calls[0];
    expect(target).toBe('_blank');
    const url = new URL(String(link));
    expect(url.pathname).toBe('/919876543210');
    const text = url.searchParams.get('text') ?? '';
    expect(text.split('\n').slice(0, 2)).toEqual(['*Receipt from HVQ Tillwick*', 'Bill No: BILL-00002']);
    expect(text).toContain(`Date: ${new Date().toLocaleDateString()}\n`);
    expect(text.endsWith('\n\nThank you!')).toBe(true);
  });

  it('keeps the saved bill when the receipt window cannot open', async () => {
    vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('blocked');
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const bill = await createBill({
      lines: [soap],
      paymentMode: 'UPI',
      customerId: 7,
      customerName: 'Asha',
      sendWhatsapp: 1,
    });
    expect(bill.bill_number).toBe('BILL-00001');
    expect(await queryAll('SELECT id FROM bills')).toHaveLength(1);
    expect(await queryOne("SELECT action FROM audit_log WHERE action = 'CREATE_BILL'")).toBeDefined();
  });

  it('takes the payable shown, to the paisa, as enough and gives no change for it, over 10,000 carts', () => {
    // A fixed sequence of carts: whole-rupee and paise prices, one or two lines, every GST rate.
    let seed = 42;
    const next = (below: number) => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return seed % below;
    };
    const refused: string[] = [];
    for (let cart = 0; cart < 10_000; cart += 1) {
      const lines = Array.from({ length: 1 + (cart % 2) }, (_, index): BillLine => {
        const rupees = 1 + next(2000);
        const price = cart % 4 < 2 ? rupees : rupees + next(100) / 100;
        const gst = [0, 5, 12, 18, 28][next(5)];
        return {
          product_id: index + 1,
          product_name: 'Item',
          quantity: 1 + next(4),
          mrp: price,
          selling_price: price,
          gst_rate: gst,
        };
      });
      const { payable } = computeBillAmounts({ lines });
      const shown = Number(payable.toFixed(2));
      const { change } = computeBillAmounts({ lines, cashReceived: shown });
      if (!coversPayable(shown, payable) || change.toFixed(2) !== '0.00')
        refused.push(`${JSON.stringify(lines)}: payable ${payable}, change ${change}`);
    }
    expect(refused).toEqual([]);
    // The case that was refused: ₹27 at 12 % is 30.240000000000002.
    const [line] = [{ ...soap, quantity: 1, selling_price: 27, gst_rate: 12 }];
    const { payable } = computeBillAmounts({ lines: [line] });
    expect([payable.toFixed(2), coversPayable(30.24, payable), coversPayable(30.23, payable)]).toEqual([
      '30.24',
      true,
      false,
    ]);
  });
});
