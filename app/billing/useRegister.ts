// The register's sale: the quick-add buttons, the payment, the coupon being typed, the saved
// bill and its receipt, and the shortcuts Ctrl+F (the search) and Ctrl+S (save the bill).
import { useEffect, useRef, useState } from 'preact/hooks';
import { type Product, getQuickAddProducts } from '../catalogue/productService';
import { getCustomerById } from '../customers/loyaltyService';
import { dialogWithFieldIsOpen } from '../frame/Dialog';
import { errorMessage } from '../frame/errorMessage';
import { decimalOf } from '../frame/numberText';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { printReceipt } from '../printing/printService';
import { SessionStore } from '../staff/SessionStore';
import { type Bill, type PaymentMode, createBill } from './billService';
import { type CartLine, CartStore, defaultCommissionPct } from './CartStore';
import { createProductSuggestions } from './productSuggestions';
import { useRegisterSearch } from './useRegisterSearch';

export interface LastBill {
  billNumber: string;
  payable: number;
  billId: number;
  firstLine?: Pick<CartLine, 'product_name' | 'barcode' | 'selling_price' | 'mrp'>;
}

// The tendered text as a sum; nothing typed is nothing tendered.
export const tenderedOf = (text: string) => (text === '' ? 0 : decimalOf(text));

// Decided in whole paise, as the core computes the change: the payable shown to the paisa
// (30.24 for 30.240000000000002) is always enough. A payable that overflowed is no number, and
// left for the save to refuse with its reason.
const inPaise = (amount: number) => Math.round(amount * 100);
export const coversPayable = (tendered: number, payable: number) => !(inPaise(tendered) < inPaise(payable));

// A sale that could not be stored took back every change its first copy lacked: a customer
// registered meanwhile may be gone with it, and points earned since with their save. The cart
// then no longer names the customer, or offers only the points they hold, and says so.
export async function recheckCustomerAfterUndo(): Promise<void> {
  const { customer, pointsRedeemed } = CartStore.getState();
  if (!customer) return;
  const stored = await getCustomerById(customer.id).catch(() => undefined);
  if (!stored || stored.phone !== customer.phone) {
    CartStore.getState().setCustomer(null);
    showToast(`Customer ${customer.name} was not kept, as their save failed: register them again.`, 'error');
    return;
  }
  CartStore.setState({ customer: { ...customer, loyalty_points: stored.loyalty_points } });
  if (pointsRedeemed > stored.loyalty_points) {
    CartStore.getState().setPointsRedeemed(0);
    showToast(`${customer.name} holds ${stored.loyalty_points} points now: redeem them again.`, 'error');
  }
}

export function useRegister() {
  const search = useRegisterSearch();
  const [quickAdd, setQuickAdd] = useState<Product[]>([]);
  const [paymentMode, setPaymentMode] = useState<PaymentMode>('CASH');
  const [cashTendered, setCashTendered] = useState('');
  const [lastBill, setLastBill] = useState<LastBill | null>(null);
  const [coupon, setCoupon] = useState('');
  const [balance, setBalance] = useState(0);
  const [suggestions, setSuggestions] = useState<string[]>([]);
  const [resetKey, setResetKey] = useState(0);
  const saving = useRef(false);
  const suggestionsTimer = useRef<ReturnType<typeof createProductSuggestions>>();

  const loadQuickAdd = () => getQuickAddProducts().then(setQuickAdd, () => setQuickAdd([]));

  useEffect(() => {
    CartStore.getState().setCommissionPct(defaultCommissionPct());
    void loadQuickAdd();
    void CartStore.getState().loadRupeesPerPoint();
    search.focusSearch();
    const timer = createProductSuggestions({ show: setSuggestions });
    suggestionsTimer.current = timer;
    return () => timer.stop();
  }, []);

  // Every change of the lines restarts the timer: one added or removed, a quantity, price or discount.
  const items = useStore(CartStore, (state) => state.items);
  const linesKey = JSON.stringify(
    items.map((line) => [line.product_name, line.quantity, line.selling_price, line.discount]),
  );
  useEffect(
    () => suggestionsTimer.current?.linesChanged(CartStore.getState().items.map((line) => line.product_name)),
    [linesKey],
  );

  // The cart is read once every line edit waiting for the supervisor has its answer.
  async function readyCart() {
    await CartStore.getState().supervisedEdit;
    const state = CartStore.getState();
    if (state.items.length === 0) {
      showToast('Cart is empty', 'error');
      return undefined;
    }
    if (paymentMode === 'CASH' && !coversPayable(tenderedOf(cashTendered), state.getPayable())) {
      showToast('Insufficient cash received', 'error');
      return undefined;
    }
    return state;
  }

  async function saveBill(state: ReturnType<typeof CartStore.getState>): Promise<Bill | undefined> {
    try {
      return await createBill({
        lines: state.items,
        salesmanId: state.salesmanId,
        salesmanName: state.salesmanName,
        commissionPct: state.commissionPct,
        paymentMode,
        cashReceived: tenderedOf(cashTendered),
        customerId: state.customer?.id ?? null,
        customerName: state.customer?.name ?? '',
        couponCode: state.couponCode,
        couponDiscount: state.couponDiscount,
        pointsRedeemed: state.pointsRedeemed,
        sendWhatsapp: state.sendWhatsapp ? 1 : 0,
        userName: SessionStore.getState().user?.username ?? 'SYSTEM',
      });
    } catch (error) {
      showToast(`Failed to save bill: ${errorMessage(error)}`, 'error');
      await recheckCustomerAfterUndo();
      return undefined;
    }
  }

  async function announce(bill: Bill, items: CartLine[]) {
    setLastBill({ billNumber: bill.bill_number, payable: bill.net_amount, billId: bill.id, firstLine: items[0] });
    try {
      await printReceipt({ ...bill, items });
    } catch (error) {
      console.error('Printer error:', error);
      showToast('Bill saved but printer failed', 'info');
    }
    if (bill.points_earned > 0) showToast(`You earned ${bill.points_earned} points`, 'success');
    else showToast(`Bill ${bill.bill_number} saved successfully`, 'success');
  }

  // After a sale the register starts the next one, whatever became of the receipt.
  function startOver(sold: CartLine[]) {
    CartStore.getState().clearCartAfterSale(sold);
    // The sale lowered the stock: the buttons and any line still in the cart read it again.
    void loadQuickAdd();
    void CartStore.getState().rereadStock();
    setCashTendered('');
    setCoupon('');
    setResetKey((key) => key + 1);
    // The search box takes the focus a moment later, unless the focus has meanwhile moved (on a
    // busy machine the moment can come after the cashier clicked a field and began to type).
    let focusMoved = false;
    const onFocus = () => (focusMoved = true);
    document.addEventListener('focusin', onFocus, { once: true });
    setTimeout(() => {
      document.removeEventListener('focusin', onFocus);
      if (!focusMoved) search.focusSearch();
    }, 100);
  }

  async function generateBill() {
    if (saving.current) return;
    saving.current = true;
    try {
      const state = await readyCart();
      const bill = state && (await saveBill(state));
      if (!state || !bill) return;
      try {
        await announce(bill, state.items);
      } finally {
        startOver(state.items);
      }
    } finally {
      saving.current = false;
    }
  }

  const generate = useRef(generateBill);
  generate.current = generateBill;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!event.ctrlKey || dialogWithFieldIsOpen()) return;
      if (event.key === 'f') {
        event.preventDefault();
        search.focusSearch();
      } else if (event.key === 's') {
        event.preventDefault();
        // A line field's held edit is handed over first, so the bill gets what was typed.
        CartStore.getState().editing?.handOver();
        void generate.current();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return {
    search,
    quickAdd,
    paymentMode,
    setPaymentMode,
    cashTendered,
    setCashTendered,
    lastBill,
    coupon,
    setCoupon,
    balance,
    setBalance,
    suggestions,
    resetKey,
    generateBill,
  };
}
