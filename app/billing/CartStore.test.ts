import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { createBill } from './billService';
import { type CartLine, CartStore } from './CartStore';

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createFresh');
  await execute(
    "INSERT INTO products (id, name, selling_price, stock_quantity) VALUES (1, 'Soap', 40, 50), (2, 'Rice', 300, 50), (3, 'Tea', 99.99, 50)",
  );
  await execute("INSERT INTO customers (id, name, phone, loyalty_points) VALUES (7, 'Asha', '9876543210', 1000)");
  await SettingsStore.getState().load();
  CartStore.getState().clearCart();
});

const line = (
  product_id: number,
  selling_price: number,
  gst_rate: number,
  extra: Partial<CartLine> = {},
): CartLine => ({
  product_id,
  product_name: `P${product_id}`,
  barcode: null,
  barcode_format: null,
  quantity: 1,
  purchase_price: 0,
  mrp: selling_price + 10,
  selling_price,
  discount: 0,
  gst_rate,
  stock_quantity: 3,
  image_key: null,
  ...extra,
});

const cart = () => CartStore.getState();

describe('CartStore', () => {
  const carts: {
    what: string;
    lines: CartLine[];
    quantities?: number[];
    discounts?: number[];
    coupon?: number;
    points?: number;
  }[] = [
    { what: 'one line at 18%', lines: [line(1, 40, 18)] },
    {
      what: 'per-line rates, quantities and discounts',
      lines: [line(1, 40, 18), line(2, 300, 5), line(3, 99.99, 12)],
      quantities: [3, 2, 3],
      discounts: [2.5, 0, 0.33],
    },
    { what: 'a coupon', lines: [line(2, 300, 5), line(3, 99.99, 28)], coupon: 37.5 },
    { what: 'points held at half the net', lines: [line(1, 40, 18)], quantities: [3], points: 1000 },
    {
      what: 'points, coupon and discounts together',
      lines: [line(2, 300, 5), line(3, 99.99, 18)],
      quantities: [2, 1],
      discounts: [10.1, 0.01],
      coupon: 12.34,
      points: 150,
    },
    { what: 'a coupon above the bill pays nothing', lines: [line(1, 40, 0)], coupon: 500 },
  ];

  it.each(carts)('shows exactly what the saved bill stores: $what', async (c) => {
    c.lines.forEach((l, i) => {
      cart().addItem(l);
      for (let q = 1; q < (c.quantities?.[i] ?? 1); q++) cart().addItem(l);
      cart().updateDiscount(l.product_id, c.discounts?.[i] ?? 0);
    });
    if (c.points) {
      cart().setCustomer({ id: 7, name: 'Asha', phone: '9876543210', tier: 'Bronze', loyalty_points: 0 });
      cart().setPointsRedeemed(c.points);
    }
    if (c.coupon) cart().setCoupon('SAVE', c.coupon);
    const s = cart();
    const bill = await createBill({
      lines: s.items,
      commissionPct: 2,
      paymentMode: 'CARD',
      customerId: s.customer?.id ?? null,
      customerName: s.customer?.name ?? '',
      couponCode: s.couponCode,
      couponDiscount: s.couponDiscount,
      pointsRedeemed: s.pointsRedeemed,
    });
    expect(bill.gross_amount).toBe(s.getGrossTotal());
    expect(bill.gst_amount).toBe(s.getGstTotal());
    expect(bill.net_amount).toBe(s.getPayable());
    // Stored to the paisa.
    const discounts = s.getTotalDiscount() + s.getCouponDiscount() + s.getPointsDiscount();
    expect(bill.total_discount).toBe(Math.round(discounts * 100) / 100);
    expect(bill.points_discount).toBe(s.getPointsDiscount());
    // The figures the screen rounds for display are the exact sums.
    const net = s.items.reduce((sum, l) => sum + (l.selling_price - l.discount) * l.quantity, 0);
    expect(s.getNetTotal()).toBeCloseTo(net, 9);
    if (c.points) expect(s.getPointsDiscount()).toBe(Math.min(c.points * 0.25, s.getNetTotal() * 0.5));
  });

  it('adds up to the stock, bounds quantities and holds price and discount', () => {
    cart().addItem(line(1, 40, 18, { stock_quantity: 2 }));
    cart().addItem(line(1, 40, 18, { stock_quantity: 2 }));
    cart().addItem(line(1, 40, 18, { stock_quantity: 2 }));
    cart().addItem(line(2, 300, 5, { stock_quantity: 0 }));
    cart().addItem(line(3, 5, 5, { stock_quantity: -1 }));
    expect(cart().items.map((l) => [l.product_id, l.quantity])).toEqual([[1, 2]]);
    const bounds: [number, number][] = [
      [0, 1],
      [-4, 1],
      [9, 2],
      [2, 2],
    ];
    for (const [asked, held] of bounds) {
      cart().updateQuantity(1, asked);
      expect(cart().items[0].quantity).toBe(held);
    }
    cart().updateDiscount(1, -5);
    expect(cart().items[0].discount).toBe(0);
    cart().updateDiscount(1, 55);
    expect(cart().items[0].discount).toBe(40);
    cart().updateDiscount(1, 30);
    // A lower price takes the discount down with it.
    cart().updateSellingPrice(1, 20);
    expect(cart().items[0]).toMatchObject({ selling_price: 20, discount: 20 });
    cart().updateSellingPrice(1, -3);
    expect(cart().items[0]).toMatchObject({ selling_price: 0, discount: 0 });
    expect(cart().getNetTotal()).toBe(0);
  });

  it('keeps the coupon while lines go, resets points with the customer, clears to the default commission', async () => {
    cart().addItem(line(2, 300, 0));
    cart().setCoupon('SAVE', 100);
    cart().removeItem(2);
    expect(cart().getCouponDiscount()).toBe(100);
    expect(cart().getPayable()).toBe(0);
    const asha = { id: 7, name: 'Asha', phone: '1', tier: 'Gold', loyalty_points: 5 };
    cart().setCustomer(asha);
    cart().setPointsRedeemed(40);
    cart().setCustomer({ ...asha, id: 8 });
    expect(cart().pointsRedeemed).toBe(0);
    cart().setPointsRedeemed(40);
    cart().setCustomer(null);
    expect(cart().pointsRedeemed).toBe(0);

    await SettingsStore.getState().setSetting('default_commission_pct', '3.5');
    cart().setSalesman(4, 'Ravi', 9);
    cart().setSendWhatsapp(true);
    cart().clearCart();
    expect(cart()).toMatchObject({ items: [], salesmanId: null, salesmanName: '', commissionPct: 3.5, couponCode: '' });
    expect(cart().sendWhatsapp).toBe(false);
    await SettingsStore.getState().setSetting('default_commission_pct', 'lots');
    cart().clearCart();
    expect(cart().commissionPct).toBe(0);
  });

  it('after a sale keeps only the units added while it was being stored', () => {
    cart().addItem(line(1, 40, 18));
    cart().addItem(line(2, 300, 5));
    cart().setCustomer({ id: 7, name: 'Asha', phone: '9876543210', tier: 'Bronze', loyalty_points: 0 });
    const sold = cart().items;
    cart().addItem(line(2, 300, 5)); // the same product scanned again
    cart().addItem(line(3, 99.99, 12));
    cart().clearCartAfterSale(sold);
    expect(cart().items.map(({ product_id, quantity }) => [product_id, quantity])).toEqual([
      [2, 1],
      [3, 1],
    ]);
    expect(cart().customer).toBeNull();
    cart().clearCartAfterSale(cart().items);
    expect(cart().items).toEqual([]);
  });

  it('reads the point value as the amounts do, only when it begins with a number', async () => {
    const values: [string | null, number][] = [
      ['0.5', 0.5],
      ['abc', 0.5],
      ['', 0.5],
      ['1', 1],
      ['0.75x', 0.75],
    ];
    for (const [stored, expected] of values) {
      await execute('INSERT OR REPLACE INTO loyalty_config (key, value) VALUES (?, ?)', ['rupees_per_point', stored]);
      await cart().loadRupeesPerPoint();
      expect(cart().rupeesPerPoint).toBe(expected);
    }
  });
});
