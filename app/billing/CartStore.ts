// The bill the register is building. It lives in memory for as long as the page; its totals
// come from the core's amounts, the same function that saves the bill, so the screen and the
// saved bill never differ.
import { createStore } from 'zustand/vanilla';
import type { BarcodeFormat } from '../catalogue/barcodes';
import { getStoredLoyaltyNumber } from '../customers/loyaltyService';
import { queryAll } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { computeBillAmounts } from './billService';
import type { BillAmounts } from './billService';

export interface CartLine {
  product_id: number;
  product_name: string;
  barcode: string | null;
  barcode_format: BarcodeFormat | string | null;
  quantity: number;
  purchase_price: number;
  mrp: number;
  selling_price: number;
  discount: number;
  gst_rate: number;
  stock_quantity: number;
  image_key: string | null;
}

export interface CartCustomer {
  id: number;
  name: string;
  phone: string;
  tier: string;
  loyalty_points: number;
}

export interface Cart {
  items: CartLine[];
  salesmanId: number | null;
  salesmanName: string;
  commissionPct: number;
  customer: CartCustomer | null;
  couponCode: string;
  couponDiscount: number;
  pointsRedeemed: number;
  sendWhatsapp: boolean;
  rupeesPerPoint: number;
}

// The line field being edited, as the rest of the register reaches it: its line, and how to
// hand over an edit it holds (leaving the field does).
export interface EditedLineField {
  productId: number;
  handOver(): void;
}

// The cart table's edits.
export interface LineEdits {
  editing: EditedLineField | null;
  // The latest line edit that waits for the supervisor; a save waits for its answer first.
  supervisedEdit: Promise<unknown>;
}

export interface CartActions {
  addItem(line: CartLine): void;
  removeItem(productId: number): void;
  updateQuantity(productId: number, quantity: number): void;
  updateDiscount(productId: number, discount: number): void;
  updateSellingPrice(productId: number, price: number): void;
  setSalesman(id: number | null, name: string, pct: number): void;
  setCommissionPct(pct: number): void;
  setCustomer(customer: CartCustomer | null): void;
  setCoupon(code: string, discount: number): void;
  clearCoupon(): void;
  setPointsRedeemed(points: number): void;
  setSendWhatsapp(flag: boolean): void;
  loadRupeesPerPoint(): Promise<void>;
  setRupeesPerPoint(rupees: number): void;
  clearCart(): void;
  // Clears the cart for the next bill, keeping the units added after `sold` was taken from it
  // (a scan made while the sold bill was being stored).
  clearCartAfterSale(sold: readonly CartLine[]): void;
  // Each line's stock as the catalogue now holds it (after a sale lowered it).
  rereadStock(): Promise<void>;
  getGrossTotal(): number;
  getNetTotal(): number;
  getTotalDiscount(): number;
  getGstTotal(): number;
  getItemCount(): number;
  getTotalQty(): number;
  getCouponDiscount(): number;
  getPointsDiscount(): number;
  getPayable(): number;
  getAmounts(): BillAmounts;
  // The change of a cash payment of `cashReceived`.
  getChange(cashReceived: number): number;
  startEditing(field: EditedLineField): void;
  // Only that field's edit ends: another may have begun meanwhile.
  stopEditing(field: EditedLineField): void;
  superviseEdit(answered: Promise<unknown>): void;
}

export type CartState = Cart & LineEdits & CartActions;

// The setting read as a decimal number, 0 when it is not one.
export function defaultCommissionPct(): number {
  const value = Number.parseFloat(SettingsStore.getState().get('default_commission_pct') ?? '');
  return Number.isNaN(value) ? 0 : value;
}

// An empty cart's amounts, which need no core call.
const noAmounts: BillAmounts = {
  lines: [],
  gross: 0,
  net: 0,
  lineDiscount: 0,
  gst: 0,
  pointsDiscount: 0,
  pointsRedeemed: 0,
  pointsDeducted: 0,
  payable: 0,
  totalDiscount: 0,
  change: 0,
  pointsEarned: 0,
};

type AmountsInput = Pick<Cart, 'items' | 'couponDiscount' | 'pointsRedeemed' | 'customer' | 'rupeesPerPoint'>;

// The last amounts asked of the core, with what they were asked for: the cart's figures and the
// point's value, the one stored rate the register shows a figure of (read as the register
// opens). The change is the one figure that also depends on the cash, so amounts are asked with
// the cash last asked about: a change of the cart costs one call whether or not its change is
// shown, and every reader of one cart shares it.
let kept: { input: AmountsInput; cash: number; amounts: BillAmounts } | undefined;

function amountsOf(cart: AmountsInput, cash?: number): BillAmounts {
  if (cart.items.length === 0 && !cash) return noAmounts;
  const cashReceived = cash ?? kept?.cash ?? 0;
  const same =
    kept &&
    kept.input.items === cart.items &&
    kept.input.couponDiscount === cart.couponDiscount &&
    kept.input.pointsRedeemed === cart.pointsRedeemed &&
    kept.input.customer?.id === cart.customer?.id &&
    kept.input.rupeesPerPoint === cart.rupeesPerPoint &&
    kept.cash === cashReceived;
  if (same) return kept!.amounts;
  const amounts = computeBillAmounts({
    lines: cart.items,
    couponDiscount: cart.couponDiscount,
    pointsRedeemed: cart.pointsRedeemed,
    customerId: cart.customer?.id ?? null,
    cashReceived,
  });
  const { items, couponDiscount, pointsRedeemed, customer, rupeesPerPoint } = cart;
  kept = { input: { items, couponDiscount, pointsRedeemed, customer, rupeesPerPoint }, cash: cashReceived, amounts };
  return amounts;
}

// The lines with their price and discount as the core holds them (price ≥ 0, 0 ≤ discount ≤
// price), from the amounts of the cart they make. Holding changes no amount, so those amounts
// stay kept for the held lines.
function heldLines(cart: AmountsInput, items: CartLine[]): CartLine[] {
  const held = amountsOf({ ...cart, items }).lines;
  const lines = items.map((line, i) => ({ ...line, selling_price: held[i].selling_price, discount: held[i].discount }));
  if (kept?.input.items === items) kept.input.items = lines;
  return lines;
}

export const CartStore = createStore<CartState>()((set, get) => {
  const changeLine = (productId: number, change: (line: CartLine) => Partial<CartLine>) =>
    set({
      items: heldLines(
        get(),
        get().items.map((line) => (line.product_id === productId ? { ...line, ...change(line) } : line)),
      ),
    });
  return {
    items: [],
    salesmanId: null,
    salesmanName: '',
    commissionPct: 0,
    customer: null,
    couponCode: '',
    couponDiscount: 0,
    pointsRedeemed: 0,
    sendWhatsapp: false,
    rupeesPerPoint: 0.25,
    editing: null,
    supervisedEdit: Promise.resolve(),

    addItem(line) {
      const items = get().items;
      const existing = items.find((item) => item.product_id === line.product_id);
      if (existing) {
        if (existing.quantity >= existing.stock_quantity) return;
        set({ items: items.map((item) => (item === existing ? { ...item, quantity: item.quantity + 1 } : item)) });
      } else if (line.stock_quantity > 0) {
        set({ items: heldLines(get(), [...items, { ...line, quantity: 1 }]) });
      }
    },
    removeItem(productId) {
      set({ items: get().items.filter((line) => line.product_id !== productId) });
    },
    updateQuantity(productId, quantity) {
      changeLine(productId, (line) => ({ quantity: Math.min(Math.max(1, quantity), line.stock_quantity) }));
    },
    updateDiscount(productId, discount) {
      changeLine(productId, () => ({ discount }));
    },
    updateSellingPrice(productId, price) {
      changeLine(productId, () => ({ selling_price: price }));
    },
    setSalesman(salesmanId, salesmanName, commissionPct) {
      set({ salesmanId, salesmanName, commissionPct });
    },
    setCommissionPct(commissionPct) {
      set({ commissionPct });
    },
    setCustomer(customer) {
      set({ customer, pointsRedeemed: 0 });
    },
    setCoupon(couponCode, couponDiscount) {
      set({ couponCode, couponDiscount });
    },
    clearCoupon() {
      set({ couponCode: '', couponDiscount: 0 });
    },
    setPointsRedeemed(pointsRedeemed) {
      set({ pointsRedeemed });
    },
    setSendWhatsapp(sendWhatsapp) {
      set({ sendWhatsapp });
    },
    async loadRupeesPerPoint() {
      const value = await getStoredLoyaltyNumber('rupees_per_point');
      if (value !== null) set({ rupeesPerPoint: value });
    },
    setRupeesPerPoint(rupeesPerPoint) {
      set({ rupeesPerPoint });
    },
    clearCart() {
      set({
        items: [],
        salesmanId: null,
        salesmanName: '',
        commissionPct: defaultCommissionPct(),
        customer: null,
        couponCode: '',
        couponDiscount: 0,
        pointsRedeemed: 0,
        sendWhatsapp: false,
      });
    },
    clearCartAfterSale(sold) {
      const soldUnits = new Map(sold.map((line) => [line.product_id, line.quantity]));
      const added = get().items.flatMap((line) => {
        const quantity = line.quantity - (soldUnits.get(line.product_id) ?? 0);
        return quantity > 0 ? [{ ...line, quantity }] : [];
      });
      get().clearCart();
      if (added.length > 0) set({ items: added });
    },

    async rereadStock() {
      const ids = get().items.map((line) => line.product_id);
      if (ids.length === 0) return;
      const rows = await queryAll<{ id: number; stock_quantity: number }>(
        `SELECT id, stock_quantity FROM products WHERE id IN (${ids.map(() => '?').join(', ')})`,
        ids,
      );
      const stock = new Map(rows.map((row) => [row.id, row.stock_quantity]));
      set({
        items: get().items.map((line) =>
          stock.has(line.product_id) ? { ...line, stock_quantity: stock.get(line.product_id)! } : line,
        ),
      });
    },

    getGrossTotal: () => amountsOf(get()).gross,
    getNetTotal: () => amountsOf(get()).net,
    getTotalDiscount: () => amountsOf(get()).lineDiscount,
    getGstTotal: () => amountsOf(get()).gst,
    getItemCount: () => get().items.length,
    getTotalQty: () => get().items.reduce((sum, line) => sum + line.quantity, 0),
    getCouponDiscount: () => get().couponDiscount,
    getPointsDiscount: () => amountsOf(get()).pointsDiscount,
    getPayable: () => amountsOf(get()).payable,
    getAmounts: () => amountsOf(get()),
    getChange: (cashReceived) => amountsOf(get(), cashReceived).change,

    startEditing(editing) {
      set({ editing });
    },
    stopEditing(field) {
      if (get().editing === field) set({ editing: null });
    },
    superviseEdit(supervisedEdit) {
      set({ supervisedEdit });
    },
  };
});
