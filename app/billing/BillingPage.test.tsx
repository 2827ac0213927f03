import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { call } from '../core/core';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll, queryOne } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { AdminAuthModal } from '../staff/AdminAuthModal';
import { SessionStore } from '../staff/SessionStore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { BillingPage } from './BillingPage';
import { CartStore } from './CartStore';
import { eventually } from '../testWaits';

// Every core call goes through as it is, counted.
vi.mock('../core/core', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../core/core')>();
  return { ...actual, call: vi.fn(actual.call) };
});

const { root, find } = testScreen();
const toasts = shownToasts();

const tShirt = '8901234567890';
const jeans = '8901234567891';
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

// A person's edit of a field: select all, then the text key by key, then Enter or leaving it.
async function edit(field: HTMLInputElement, text: string, end: 'Enter' | 'leave' | 'stay' = 'Enter') {
  act(() => {
    field.focus();
    field.select();
  });
  [...text].forEach((key, i) =>
    act(() => {
      field.value = i === 0 ? key : field.value + key;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }),
  );
  if (end === 'Enter')
    act(() => void field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
  if (end === 'leave') act(() => field.blur());
  await settle();
}

const supervisor = () => find('.admin-auth');
async function answerSupervisor(answer: 'yes' | 'no') {
  const pad = (label: string) =>
    act(() =>
      [...root.querySelectorAll<HTMLButtonElement>('.admin-auth button')].find((b) => b.textContent === label)!.click(),
    );
  if (answer === 'yes') for (const label of [...'2222', 'VERIFY']) pad(label);
  else act(() => find<HTMLButtonElement>('.admin-auth button[aria-label="Close"]').click());
  await settle();
  await settle();
}

let supervisorRequests: number;
const countRequest = () => supervisorRequests++;

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await SettingsStore.getState().load();
  CartStore.getState().clearCart();
  signInAs('CASHIER');
  supervisorRequests = 0;
  window.addEventListener('requireAdminAuth', countRequest);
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
  window.removeEventListener('requireAdminAuth', countRequest);
});

describe('BillingPage scans', () => {
  it('adds one unit for a burst into the search box and leaves no characters there', async () => {
    expect(document.activeElement).toBe(searchBox());
    await typeInto(searchBox(), tShirt);
    expect(lines()).toEqual([['Classic White T-Shirt', 1, 0]]);
    expect(searchBox().value).toBe('');
    // Without Enter the code ends once its keys have paused.
    await typeInto(searchBox(), tShirt, false);
    await eventually(() => expect(lines()).toEqual([['Classic White T-Shirt', 2, 0]]));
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
    ['CASHIER', '.cart-discount', 'discount'],
    ['CASHIER', '.cart-price', 'selling_price'],
    ['ADMIN', '.cart-discount', 'discount'],
    ['CASHIER', '.cart-qty', 'quantity'],
    ['ADMIN', '.cart-price', 'selling_price'],
  ] as const)('as %s, gives %s its value back after a burst and asks no supervisor', async (role, selector, key) => {
    signInAs(role);
    await typeInto(searchBox(), tShirt);
    const before = CartStore.getState().items[0];
    const field = find<HTMLInputElement>(selector);
    field.focus();
    await typeInto(field, jeans);
    expect(supervisor()).toBeNull();
    expect(supervisorRequests).toBe(0);
    expect(CartStore.getState().items[0]).toEqual(before);
    expect(lines()).toEqual([
      ['Classic White T-Shirt', 1, 0],
      ['Blue Denim Jeans', 1, 0],
    ]);
    expect(find<HTMLInputElement>(selector).value).toBe(String(before[key]));
  });

  it('leaves a burst in the coupon box and the customer box to them, whose Enter applies it', async () => {
    await execute("INSERT INTO coupons (code, type, value) VALUES ('TW-K7M2QX', 'FLAT', 50)");
    await execute("INSERT INTO customers (name, phone) VALUES ('Asha Rao', '9876543210')");
    await typeInto(searchBox(), tShirt);
    const coupon = find<HTMLInputElement>('.coupon-box');
    // A product's code is the product's, wherever it lands.
    await edit(coupon, 'SAVE', 'stay');
    await typeInto(coupon, jeans);
    await eventually(() => expect(lines()).toHaveLength(2));
    expect(coupon.value).toBe('SAVE');
    act(() => {
      coupon.value = '';
      coupon.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await typeInto(coupon, 'tw-k7m2qx');
    await eventually(() => expect(CartStore.getState().couponCode).toBe('TW-K7M2QX'));
    const customer = find<HTMLInputElement>('.customer-search');
    customer.focus();
    await typeInto(customer, '+91 98765 43210');
    await eventually(() => expect(CartStore.getState().customer?.name).toBe('Asha Rao'));
    expect(toasts.filter((toast) => toast.type === 'error')).toEqual([]);
    expect(lines()).toEqual([
      ['Classic White T-Shirt', 1, 0],
      ['Blue Denim Jeans', 1, 0],
    ]);
  });

  it('takes a burst that is no product back out of the cash tendered, naming it', async () => {
    await typeInto(searchBox(), tShirt);
    const cash = find<HTMLInputElement>('.cash-tendered');
    cash.focus();
    await edit(cash, '5', 'stay');
    await typeInto(cash, '96385074');
    expect(cash.value).toBe('5');
    expect(toasts.at(-1)).toMatchObject({ message: 'Product not found for barcode: 96385074', type: 'error' });
  });

  it('takes no keys for a code while the supervisor dialog is open', async () => {
    await typeInto(searchBox(), tShirt);
    await edit(find<HTMLInputElement>('.cart-price'), '350');
    expect(supervisor()).not.toBeNull();
    expect(supervisor()!.contains(document.activeElement)).toBe(true);
    await typeInto(document.activeElement as HTMLInputElement, jeans);
    ctrl('s');
    await settle();
    expect(lines()).toEqual([['Classic White T-Shirt', 1, 0]]);
    expect(toasts).toEqual([]);
    await answerSupervisor('no');
  });
});

interface EditRow {
  what: string;
  role?: string;
  selector: string;
  text: string;
  end?: 'Enter' | 'leave' | 'stay';
  // How the supervisor answers; none when nobody is asked.
  answer?: 'yes' | 'no';
  line(): number;
  is: number;
}

describe('BillingPage search', () => {
  const resultNames = () =>
    [...root.querySelectorAll('.search-results .register-row-name')].map((name) => name.textContent);
  // A person's key into the search box: the scanner sees it first, then the box.
  const personTypes = (key: string) =>
    act(() => {
      searchBox().dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      if (key === 'Enter') return;
      searchBox().value += key;
      searchBox().dispatchEvent(new Event('input', { bubbles: true }));
    });
  const pause = () => act(() => new Promise((resolve) => setTimeout(resolve, 90)));

  it('shows a person the matches as they type, and Enter straight after the last key takes the only one', async () => {
    for (const key of 'Blue') {
      personTypes(key);
      await pause();
    }
    await eventually(() => expect(resultNames()).toEqual(['Blue Denim Jeans']));
    personTypes(' ');
    await pause();
    personTypes('D');
    personTypes('Enter');
    await eventually(() => expect(lines()).toEqual([['Blue Denim Jeans', 1, 0]]));
    expect(searchBox().value).toBe('');
    expect(resultNames()).toEqual([]);
  });
});

describe('BillingPage line edits', () => {
  // The T-shirt's line: price 399, discount 0, stock 50.
  const price = () => CartStore.getState().items[0].selling_price;
  const discount = () => CartStore.getState().items[0].discount;
  const quantity = () => CartStore.getState().items[0].quantity;

  it.each([
    {
      what: "a cashier's lower price, after a yes",
      selector: '.cart-price',
      text: '350',
      answer: 'yes',
      line: price,
      is: 350,
    },
    {
      what: "a cashier's lower price, left, after a no",
      selector: '.cart-price',
      text: '350',
      end: 'leave',
      answer: 'no',
      line: price,
      is: 399,
    },
    { what: "a cashier's higher price", selector: '.cart-price', text: '450', line: price, is: 450 },
    {
      what: "a cashier's raise by a fraction, whose first keys read lower",
      selector: '.cart-price',
      text: '399.5',
      line: price,
      is: 399.5,
    },
    {
      what: "a cashier's discount, after a yes",
      selector: '.cart-discount',
      text: '10',
      answer: 'yes',
      line: discount,
      is: 10,
    },
    {
      what: "a cashier's discount, after a no",
      selector: '.cart-discount',
      text: '10',
      answer: 'no',
      line: discount,
      is: 0,
    },
    {
      what: "an administrator's lower price",
      role: 'ADMIN',
      selector: '.cart-price',
      text: '35',
      end: 'stay',
      line: price,
      is: 35,
    },
    { what: "a cashier's quantity", selector: '.cart-qty', text: '3', end: 'stay', line: quantity, is: 3 },
  ] as EditRow[])('$what asks at most once and leaves the line at $is', async (row) => {
    signInAs(row.role ?? 'CASHIER');
    await typeInto(searchBox(), tShirt);
    const field = find<HTMLInputElement>(row.selector);
    await edit(field, row.text, row.end);
    const asks = row.answer !== undefined;
    expect(supervisorRequests).toBe(asks ? 1 : 0);
    if (asks) {
      // Until the answer the line keeps its value, and the field shows it.
      expect(row.line()).toBe(row.selector === '.cart-price' ? 399 : 0);
      expect(field.value).toBe(row.selector === '.cart-price' ? '399' : '0');
      await answerSupervisor(row.answer!);
      expect(supervisor()).toBeNull();
    }
    expect(supervisorRequests).toBe(asks ? 1 : 0);
    expect(row.line()).toBe(row.is);
    expect(field.value).toBe(String(row.is));
  });

  it('clamps a quantity to the stock, and reads a cleared one as 1 without showing it', async () => {
    await typeInto(searchBox(), tShirt);
    const field = find<HTMLInputElement>('.cart-qty');
    await edit(field, '120', 'stay');
    expect([quantity(), field.value]).toEqual([50, '50']);
    act(() => {
      field.value = '';
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect([quantity(), field.value]).toEqual([1, '']);
  });

  it('keeps the typed text of the commission and the cash tendered', async () => {
    signInAs('ADMIN');
    await settle();
    const commission = find<HTMLInputElement>('.commission-field');
    await edit(commission, '2.', 'stay');
    expect([commission.value, CartStore.getState().commissionPct]).toEqual(['2.', 2]);
    await edit(commission, '2.5', 'stay');
    expect(CartStore.getState().commissionPct).toBe(2.5);
    // Left, a text that is no number shows the figure it counts as.
    await edit(commission, 'x', 'leave');
    expect([commission.value, CartStore.getState().commissionPct]).toEqual(['0', 0]);
  });
});

describe('BillingPage customer', () => {
  it('keeps the ten digits of a pasted phone with its separators', async () => {
    act(() => [...root.querySelectorAll('button')].find((b) => b.textContent === '+ Register New Customer')!.click());
    const phone = find<HTMLInputElement>('input[name=phone]');
    act(() => {
      phone.value = '98-765 43210';
      phone.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(phone.value).toBe('9876543210');
  });
});

describe('BillingPage points', () => {
  it('names points redeemed only when the bill takes them', async () => {
    const { id } = (await queryOne<{ id: number }>(
      "INSERT INTO customers (name, phone, loyalty_points) VALUES ('Asha', '9000000001', 200) RETURNING id",
    ))!;
    await queryOne("INSERT INTO reward_transactions (customer_id, type, points) VALUES (?, 'EARN', 200)", [id]);
    await typeInto(searchBox(), tShirt);
    act(() =>
      CartStore.getState().setCustomer({ id, name: 'Asha', phone: '9000000001', tier: 'Bronze', loyalty_points: 200 }),
    );
    await settle();
    const redeemButton = () => [...root.querySelectorAll('button')].find((b) => b.textContent === 'Redeem Points');
    const redeem = async () => {
      const button = await eventually(() => redeemButton() ?? Promise.reject(new Error('no Redeem Points')));
      act(() => button.click());
    };
    const card = () => find('.coupon-applied')?.textContent ?? '';

    // A coupon that already makes the payable 0: the points would buy nothing.
    act(() => CartStore.getState().setCoupon('FREE', CartStore.getState().getPayable()));
    await settle();
    await redeem();
    await eventually(() => expect(toasts.at(-1)?.message).toBe('No points redeemed: nothing is left to pay'));
    expect(card()).not.toContain('pts =');
    expect(CartStore.getState().getAmounts().pointsRedeemed).toBe(0);

    act(() => CartStore.getState().clearCoupon());
    await settle();
    await redeem();
    await eventually(() => expect(toasts.at(-1)?.message).toMatch(/^Redeemed \d+ points!$/));
    const taken = CartStore.getState().getAmounts().pointsRedeemed;
    expect(taken).toBeGreaterThan(0);
    expect(toasts.at(-1)?.message).toBe(`Redeemed ${taken} points!`);
    expect(card()).toContain(`${taken} pts = -`);
  });
});

describe('BillingPage saving', () => {
  const savedPrices = () => queryAll<{ selling_price: number }>('SELECT selling_price FROM bill_items');

  it("hands a cashier's held raise over on Ctrl+S, and waits for the supervisor on a held cut", async () => {
    await typeInto(searchBox(), tShirt);
    await edit(find<HTMLInputElement>('.cash-tendered'), '1000', 'stay');
    await edit(find<HTMLInputElement>('.cart-price'), '450', 'stay');
    ctrl('s');
    await settle();
    await settle();
    expect(await savedPrices()).toEqual([{ selling_price: 450 }]);

    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    await typeInto(searchBox(), tShirt);
    await edit(find<HTMLInputElement>('.cash-tendered'), '1000', 'stay');
    await edit(find<HTMLInputElement>('.cart-price'), '350', 'stay');
    ctrl('s');
    await settle();
    expect(supervisor()).not.toBeNull();
    expect(await savedPrices()).toHaveLength(1);
    await answerSupervisor('yes');
    expect(await savedPrices()).toEqual([{ selling_price: 450 }, { selling_price: 350 }]);
  });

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
    expect(find('.change-box')?.textContent).toBe('Change: ₹81.05');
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
    expect(find('.last-bill-text')?.textContent).toBe(' Bill BILL-00001 processed for ₹418.95');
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

describe("BillingPage cart's amounts", () => {
  const amountsAsked = () => vi.mocked(call).mock.calls.filter(([name]) => name === 'bills.computeAmounts').length;

  it('asks the core once per change of the cart, and never for an empty cart', async () => {
    const asked = (step: () => Promise<unknown>) => async () => {
      vi.mocked(call).mockClear();
      await step();
      return amountsAsked();
    };
    const scan = asked(() => typeInto(searchBox(), tShirt));
    const quantity = asked(() => edit(find<HTMLInputElement>('.cart-qty'), '3', 'stay'));
    const sale = asked(async () => {
      ctrl('s');
      await eventually(async () => expect(await queryAll('SELECT id FROM bills')).toHaveLength(1));
      await settle();
    });
    const counts = { scan: await scan(), quantity: await quantity() };
    await edit(find<HTMLInputElement>('.cash-tendered'), '2000', 'stay');
    expect({ ...counts, sale: await sale() }).toEqual({
      scan: 1,
      quantity: 1,
      sale: 0,
    });
    expect(lines()).toEqual([]);
    expect(find('.payable-value')?.textContent).toBe('₹0.00');
  });
});

describe('BillingPage suggestions', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('asks 400 ms after the last change of the lines, a quantity, price or discount change included', async () => {
    const fetch = vi.fn(
      async (_url: string, _init: RequestInit) => new Response(JSON.stringify({ recommendations: ['Socks'] })),
    );
    vi.stubGlobal('fetch', fetch);
    SettingsStore.setState({
      settings: { ...SettingsStore.getState().settings, ai_enabled: 'true', ai_endpoint: 'http://127.0.0.1:9/suggest' },
    });
    vi.useFakeTimers();
    const cart = CartStore.getState();
    act(() =>
      cart.addItem({
        product_id: 1,
        product_name: 'Classic White T-Shirt',
        barcode: tShirt,
        barcode_format: 'EAN-13',
        quantity: 1,
        purchase_price: 200,
        mrp: 499,
        selling_price: 399,
        discount: 0,
        gst_rate: 5,
        stock_quantity: 50,
        image_key: null,
      }),
    );
    for (const change of [
      () => cart.updateQuantity(1, 2),
      () => cart.updateSellingPrice(1, 450),
      () => cart.updateDiscount(1, 10),
    ]) {
      await act(async () => void (await vi.advanceTimersByTimeAsync(300)));
      act(change);
    }
    await act(async () => void (await vi.advanceTimersByTimeAsync(399)));
    expect(fetch).not.toHaveBeenCalled();
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(fetch).toHaveBeenCalledTimes(1);
    const [, request] = fetch.mock.calls[0];
    expect(JSON.parse(String(request.body))).toEqual({
      customer_id: 99,
      recent_purchases: ['Classic White T-Shirt'],
    });
  });
});
