// The register: products found by scan, search or quick-add button, the cart's lines, the
// customer, salesman, coupon and points, the payment, and the saved bill's receipt and banner.
import {
  Banknote,
  CheckCircle,
  CreditCard,
  FileDown,
  Gift,
  Printer,
  Receipt,
  Search,
  ShoppingCart,
  Smartphone,
  Sparkles,
  Tag,
  X,
} from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { type Product, getAllProducts, getQuickAddProducts, searchProducts } from '../catalogue/productService';
import { validateCoupon } from '../customers/couponService';
import { planRedemption } from '../customers/loyaltyService';
import { dialogIsOpen } from '../frame/Dialog';
import { NumberField } from '../frame/NumberField';
import { decimalOf } from '../frame/numberText';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { getActiveSalesmen, type Salesman } from '../operations/salesmenService';
import { printReceipt } from '../printing/printService';
import { SessionStore } from '../staff/SessionStore';
import { isAdministrator } from '../staff/users';
import { createBill, getBillById, getBillItems, type PaymentMode } from './billService';
import { CartTable, lineEditsSettled, printLineLabel } from './CartTable';
import { type CartLine, CartStore, defaultCommissionPct } from './CartStore';
import { CustomerCard } from './CustomerCard';
import { downloadInvoicePdf } from './invoicePdf';
import { createProductSuggestions } from './productSuggestions';
import { ProductThumbnail } from './ProductThumbnail';
import { QuickAddCard } from './QuickAddCard';
import { addProductToCart, maskPhone, productForScannedCode } from './register';
import { scannerThresholdMs } from './barcodeScanner';
import { useBarcodeScanner } from './useBarcodeScanner';
import './billing.css';

interface LastBill {
  billNumber: string;
  payable: number;
  billId: number;
  firstLine?: Pick<CartLine, 'product_name' | 'barcode' | 'selling_price' | 'mrp'>;
}

const paymentModes: { mode: PaymentMode; label: string; icon: typeof Banknote }[] = [
  { mode: 'CASH', label: ' Cash', icon: Banknote },
  { mode: 'CARD', label: ' Card', icon: CreditCard },
  { mode: 'UPI', label: ' UPI', icon: Smartphone },
];

function SummaryRow({ label, value, tone }: { label: string; value: string; tone?: string }) {
  return (
    <div class="summary-row">
      <span class="summary-label">{label}</span>
      <span class={tone ? `summary-value ${tone}` : 'summary-value'}>{value}</span>
    </div>
  );
}

export function BillingPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  // What is paid and given back is shown to the paisa, so the amount on screen can be tendered.
  const paise = (amount: number) => format(amount, { legacyDecimals: 2 });
  const cart = useStore(CartStore, (state) => state);
  const amounts = cart.getAmounts();
  const user = useStore(SessionStore, (state) => state.user);
  const searchBox = useRef<HTMLInputElement>(null);
  const [search, setSearch] = useState('');
  const [results, setResults] = useState<Product[]>([]);
  const [quickAdd, setQuickAdd] = useState<Product[]>([]);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);
  const [paymentMode, setPaymentMode] = useState<PaymentMode>('CASH');
  const [cashTendered, setCashTendered] = useState('');
  const [lastBill, setLastBill] = useState<LastBill | null>(null);
  const [coupon, setCoupon] = useState('');
  const [couponChecking, setCouponChecking] = useState(false);
  const [balance, setBalance] = useState(0);
  const [suggestions, setSuggestions] = useState<string[]>([]);
  const [resetKey, setResetKey] = useState(0);
  const saving = useRef(false);
  const searchRequest = useRef(0);
  // The box's text as typed, ahead of the search that waits for the keys to pause.
  const typedSearch = useRef('');
  const pendingSearch = useRef<ReturnType<typeof setTimeout>>();
  // The cart as it was when the latest burst of keys began, and whether a scan just took an Enter.
  const beforeBurst = useRef<CartLine[]>([]);
  const scanTookEnter = useRef(false);
  const suggestionsTimer = useRef<ReturnType<typeof createProductSuggestions>>();

  const loadQuickAdd = () => getQuickAddProducts().then(setQuickAdd, () => setQuickAdd([]));

  useEffect(() => {
    getActiveSalesmen().then(setSalesmen, () => setSalesmen([]));
    CartStore.getState().setCommissionPct(defaultCommissionPct());
    void loadQuickAdd();
    void CartStore.getState().loadRupeesPerPoint();
    searchBox.current?.focus();
    const timer = createProductSuggestions({ show: setSuggestions });
    suggestionsTimer.current = timer;
    return () => {
      timer.stop();
      clearTimeout(pendingSearch.current);
    };
  }, []);

  // Every change of the lines restarts the timer: one added or removed, a quantity, price or discount.
  const linesKey = JSON.stringify(
    cart.items.map((line) => [line.product_name, line.quantity, line.selling_price, line.discount]),
  );
  useEffect(
    () => suggestionsTimer.current?.linesChanged(CartStore.getState().items.map((line) => line.product_name)),
    [linesKey],
  );

  function focusSearch() {
    searchBox.current?.focus();
  }

  async function changeSearch(text: string) {
    clearTimeout(pendingSearch.current);
    pendingSearch.current = undefined;
    typedSearch.current = text;
    setSearch(text);
    const request = ++searchRequest.current;
    const found = text.trim() === '' ? (await getAllProducts()).slice(0, 10) : await searchProducts(text);
    if (request === searchRequest.current) setResults(found);
    return found;
  }

  // A scanner's keys come closer together than the scanner's threshold, and each would wait
  // behind a search and a redraw; the search runs once the keys pause, as a person's do.
  function typeSearch(text: string) {
    typedSearch.current = text;
    clearTimeout(pendingSearch.current);
    pendingSearch.current = setTimeout(() => void changeSearch(typedSearch.current), scannerThresholdMs);
  }

  function clearSearch() {
    clearTimeout(pendingSearch.current);
    pendingSearch.current = undefined;
    searchRequest.current++;
    typedSearch.current = '';
    if (searchBox.current) searchBox.current.value = '';
    setSearch('');
    setResults([]);
  }

  function add(product: Product) {
    if (!addProductToCart(product)) return;
    clearSearch();
    focusSearch();
  }

  async function onSearchEnter(event: KeyboardEvent) {
    const text = typedSearch.current;
    if (event.key !== 'Enter' || scanTookEnter.current || !text.trim()) return;
    const found = pendingSearch.current === undefined ? results : await changeSearch(text);
    const exact = found.find((product) => product.barcode === text.trim());
    if (exact) add(exact);
    else if (found.length === 1) add(found[0]);
  }

  // A burst that landed in a line's field gives that line its value back, and the field its text
  // (a held field keeps the text itself, so it is put back as typed, before the burst's Enter
  // could hand it over); one that landed in the search box leaves no characters there.
  function undoBurstTyping(target: EventTarget | null) {
    if (!(target instanceof HTMLInputElement)) return;
    if (target === searchBox.current) {
      clearSearch();
      return;
    }
    const productId = Number(target.dataset.line);
    const before = beforeBurst.current.find((line) => line.product_id === productId);
    if (!target.dataset.field || !before) return;
    const store = CartStore.getState();
    store.updateQuantity(productId, before.quantity);
    store.updateSellingPrice(productId, before.selling_price);
    store.updateDiscount(productId, before.discount);
    target.value = String(before[target.dataset.field as 'quantity' | 'selling_price' | 'discount']);
    target.dispatchEvent(new Event('input', { bubbles: true }));
  }

  useBarcodeScanner({
    minLength: 6,
    onCodeStart: () => (beforeBurst.current = CartStore.getState().items),
    onScan: (code, target) => {
      scanTookEnter.current = true;
      setTimeout(() => (scanTookEnter.current = false), 0);
      undoBurstTyping(target);
      void productForScannedCode(code).then((product) => product && add(product));
    },
  });

  async function generateBill() {
    if (saving.current) return;
    saving.current = true;
    try {
      // A line edit that still waits for the supervisor is answered before the bill is read.
      await lineEditsSettled();
      const state = CartStore.getState();
      if (state.items.length === 0) {
        showToast('Cart is empty', 'error');
        return;
      }
      const tendered = cashTendered === '' ? 0 : decimalOf(cashTendered);
      if (paymentMode === 'CASH' && tendered < state.getPayable()) {
        showToast('Insufficient cash received', 'error');
        return;
      }
      let bill;
      try {
        bill = await createBill(
          state.items,
          state.salesmanId,
          state.salesmanName,
          state.commissionPct,
          paymentMode,
          tendered,
          state.customer?.id ?? null,
          state.customer?.name ?? '',
          null,
          state.couponCode,
          state.couponDiscount,
          state.pointsRedeemed,
          state.sendWhatsapp ? 1 : 0,
          SessionStore.getState().user?.username ?? 'SYSTEM',
        );
      } catch (error) {
        showToast(`Failed to save bill: ${error instanceof Error ? error.message : String(error)}`, 'error');
        return;
      }
      try {
        const first = state.items[0];
        setLastBill({ billNumber: bill.bill_number, payable: bill.net_amount, billId: bill.id, firstLine: first });
        try {
          await printReceipt({ ...bill, items: state.items });
        } catch (error) {
          console.error('Printer error:', error);
          showToast('Bill saved but printer failed', 'info');
        }
        if (bill.points_earned > 0) showToast(`You earned ${bill.points_earned} points`, 'success');
        else showToast(`Bill ${bill.bill_number} saved successfully`, 'success');
      } finally {
        CartStore.getState().clearCartAfterSale(state.items);
        // The sale lowered the stock: the buttons and any line still in the cart read it again.
        void loadQuickAdd();
        void CartStore.getState().rereadStock();
        setCashTendered('');
        setCoupon('');
        setResetKey((key) => key + 1);
        setTimeout(focusSearch, 100);
      }
    } finally {
      saving.current = false;
    }
  }

  const generate = useRef(generateBill);
  generate.current = generateBill;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!event.ctrlKey || dialogIsOpen()) return;
      if (event.key === 'f') {
        event.preventDefault();
        focusSearch();
      } else if (event.key === 's') {
        event.preventDefault();
        // Leaving a line's field hands its held edit over, so the bill gets what was typed.
        const focused = document.activeElement;
        if (focused instanceof HTMLInputElement && focused.dataset.line) focused.blur();
        void generate.current();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  async function applyCoupon() {
    const code = coupon.trim();
    if (!code) return;
    setCouponChecking(true);
    try {
      const result = await validateCoupon(code, CartStore.getState().getNetTotal(), cart.customer?.id ?? null);
      if (result.valid && result.discount) {
        CartStore.getState().setCoupon(code, result.discount);
        showToast(result.message || 'Coupon applied successfully', 'success');
      } else {
        showToast((!result.valid && result.reason) || result.message || 'Invalid coupon', 'error');
      }
    } catch {
      showToast('Invalid coupon', 'error');
    } finally {
      setCouponChecking(false);
    }
  }

  async function redeemPoints() {
    const { customer, getNetTotal, setPointsRedeemed } = CartStore.getState();
    if (!customer) return;
    try {
      const { points } = await planRedemption(customer.id, getNetTotal());
      setPointsRedeemed(points);
      showToast(`Redeemed ${points} points!`, 'success');
    } catch (error) {
      showToast(error instanceof Error ? error.message : String(error), 'error');
    }
  }

  async function downloadPdf(billId: number) {
    showToast(`Generating PDF for Bill #${billId}...`, 'info');
    try {
      const bill = await getBillById(billId);
      if (!bill) {
        showToast('Bill not found', 'error');
        return;
      }
      await downloadInvoicePdf(bill, await getBillItems(billId));
      showToast('PDF downloaded successfully', 'success');
    } catch {
      showToast('Failed to generate PDF', 'error');
    }
  }

  function chooseSalesman(value: string) {
    const chosen = salesmen.find((salesman) => String(salesman.id) === value);
    if (chosen) CartStore.getState().setSalesman(chosen.id, chosen.name, chosen.default_commission_pct);
    else CartStore.getState().setSalesman(null, '', defaultCommissionPct());
  }

  const tendered = cashTendered === '' ? 0 : decimalOf(cashTendered);
  const hasLines = cart.items.length > 0;

  return (
    <main class="billing-layout">
      <div class="billing-left">
        <div class="card register-card">
          <div class="search-bar-wrap">
            <Search size={16} />
            <input
              ref={searchBox}
              class="search-input"
              placeholder="Search products by name or scan barcode... (Ctrl+F)"
              value={typedSearch.current}
              onInput={(e) => typeSearch(e.currentTarget.value)}
              onKeyDown={(e) => void onSearchEnter(e)}
            />
            {search && (
              <button class="btn btn-ghost btn-icon" aria-label="Clear search" onClick={() => void changeSearch('')}>
                <X size={14} />
              </button>
            )}
          </div>
          {search !== '' && results.length > 0 && (
            <div class="register-list search-results">
              {results.map((product) => (
                <div class="register-list-row" key={product.id} onClick={() => add(product)}>
                  <ProductThumbnail imageKey={product.image_key} />
                  <div class="search-result-body">
                    <div class="register-row-name">{product.name}</div>
                    <div class="register-row-meta">
                      {product.category} • SKU: {product.barcode} • Stock: {product.stock_quantity}
                    </div>
                  </div>
                  <div class="search-result-price">
                    <div class="money-green">{money(product.selling_price ?? 0)}</div>
                    <div class="struck">MRP {money(product.mrp)}</div>
                  </div>
                </div>
              ))}
            </div>
          )}
        </div>

        <QuickAddCard products={quickAdd} onAdd={add} />

        <div class="card register-card transaction-card">
          <div class="transaction-head">
            <ShoppingCart size={16} />
            <span class="register-card-heading">Current Transaction</span>
            {hasLines && (
              <button class="btn btn-sm discard-bill" onClick={() => CartStore.getState().clearCart()}>
                Discard Bill
              </button>
            )}
          </div>
          {suggestions.length > 0 && (
            <div class="suggestion-strip">
              <Sparkles size={14} /> AI Suggests:
              {suggestions.map((name) => (
                <button
                  key={name}
                  class="btn btn-ghost btn-sm suggestion-chip"
                  onClick={() => {
                    void changeSearch(name);
                    focusSearch();
                  }}
                >
                  + {name}
                </button>
              ))}
            </div>
          )}
          {hasLines ? (
            <CartTable />
          ) : (
            <div class="cart-empty">
              <ShoppingCart size={40} />
              <div class="cart-empty-title">Your cart is empty</div>
              <div>Search for products to start billing</div>
            </div>
          )}
        </div>

        {lastBill && (
          <div class="card last-bill-banner">
            <CheckCircle size={18} />
            <span class="last-bill-text">
              {' '}
              Bill {lastBill.billNumber} processed for {money(lastBill.payable)}
            </span>
            <button
              class="btn btn-secondary btn-sm"
              onClick={() => lastBill.firstLine && printLineLabel(lastBill.firstLine)}
            >
              <Printer size={14} /> Print Label
            </button>
            <button class="btn btn-secondary btn-sm" onClick={() => void downloadPdf(lastBill.billId)}>
              <FileDown size={14} /> Download PDF
            </button>
          </div>
        )}
      </div>

      <div class="billing-right">
        <CustomerCard resetKey={resetKey} onBalance={setBalance} />

        <div class="card register-card">
          <div class="register-card-title">
            <Receipt size={14} /> Transaction Details
          </div>
          <label class="input-label">Assigned Salesman</label>
          <select
            class="select salesman-select"
            value={cart.salesmanId === null ? '' : String(cart.salesmanId)}
            onChange={(e) => chooseSalesman(e.currentTarget.value)}
          >
            <option value="">(No Salesman)</option>
            {salesmen.map((salesman) => (
              <option key={salesman.id} value={String(salesman.id)}>
                {salesman.name}
                {salesman.phone ? ` - ${maskPhone(salesman.phone)}` : ''}
              </option>
            ))}
          </select>
          {isAdministrator(user) && (
            <>
              <label class="input-label">Commission Rate (%)</label>
              <NumberField
                class="input commission-field"
                step="0.5"
                value={cart.commissionPct}
                read={decimalOf}
                onValue={(pct) => CartStore.getState().setCommissionPct(pct)}
              />
            </>
          )}
        </div>

        {hasLines && (
          <div class="card register-card">
            <div class="register-card-title">
              <Tag size={14} /> Coupon
            </div>
            {cart.couponCode ? (
              <div class="coupon-applied">
                <span class="money-green">{cart.couponCode}</span>
                <span>-{money(cart.couponDiscount)}</span>
                <button
                  class="btn btn-ghost btn-icon cart-remove"
                  aria-label="Remove coupon"
                  onClick={() => CartStore.getState().clearCoupon()}
                >
                  <X size={14} />
                </button>
              </div>
            ) : (
              <div class="coupon-entry">
                <input
                  class="input coupon-box"
                  placeholder="Enter coupon code"
                  value={coupon}
                  onInput={(e) => setCoupon(e.currentTarget.value.toUpperCase())}
                  onKeyDown={(e) => e.key === 'Enter' && void applyCoupon()}
                />
                <button
                  class="btn btn-secondary"
                  disabled={couponChecking || !coupon.trim()}
                  onClick={() => void applyCoupon()}
                >
                  Apply
                </button>
              </div>
            )}
          </div>
        )}

        {cart.customer && hasLines && balance > 0 && (
          <div class="card register-card">
            <div class="register-card-title">
              <Gift size={14} /> Points Redemption
            </div>
            <div class="register-row-meta">
              Available: {balance} pts (1 pt = {format(cart.rupeesPerPoint, { legacyDecimals: 2 })})
            </div>
            {cart.pointsRedeemed > 0 ? (
              <div class="coupon-applied">
                <span>
                  {cart.pointsRedeemed} pts = -{money(amounts.pointsDiscount)}
                </span>
                <button
                  class="btn btn-ghost btn-icon cart-remove"
                  aria-label="Remove points"
                  onClick={() => CartStore.getState().setPointsRedeemed(0)}
                >
                  <X size={14} />
                </button>
              </div>
            ) : (
              <button class="btn btn-secondary btn-sm" onClick={() => void redeemPoints()}>
                Redeem Points
              </button>
            )}
          </div>
        )}

        <div class="card register-card bill-summary">
          <div class="register-card-title">
            <Receipt size={14} /> Bill Summary
          </div>
          <SummaryRow label="Gross Amount" value={money(amounts.gross)} />
          <SummaryRow label="Discount Applied" value={`-${money(amounts.lineDiscount)}`} tone="red" />
          {cart.couponDiscount > 0 && (
            <SummaryRow label={`Coupon (${cart.couponCode})`} value={`-${money(cart.couponDiscount)}`} tone="green" />
          )}
          {amounts.pointsDiscount > 0 && (
            <SummaryRow
              label={`Points (${cart.pointsRedeemed})`}
              value={`-${money(amounts.pointsDiscount)}`}
              tone="blue"
            />
          )}
          <SummaryRow label="Tax (GST)" value={format(amounts.gst, { legacyDecimals: 2 })} tone="blue" />
          <div class="divider" />
          <div class="payable-row">
            <span class="payable-label">Payable</span>
            <span class="payable-value">{paise(amounts.payable)}</span>
          </div>
        </div>

        <div class="card register-card">
          <div class="input-label">Payment Method</div>
          <div class="payment-modes">
            {paymentModes.map(({ mode, label, icon: Icon }) => (
              <button
                key={mode}
                class={paymentMode === mode ? 'btn btn-primary payment-mode' : 'btn btn-secondary payment-mode'}
                onClick={() => setPaymentMode(mode)}
              >
                <Icon size={14} />
                {label}
              </button>
            ))}
          </div>
          {paymentMode === 'CASH' && (
            <>
              <label class="input-label">Cash Tendered</label>
              <NumberField
                class="input cash-tendered"
                placeholder="₹ 0.00"
                value={cashTendered}
                read={(text) => text}
                onValue={setCashTendered}
              />
              {tendered >= amounts.payable && <div class="change-box">Change: {paise(cart.getChange(tendered))}</div>}
            </>
          )}
          <label class="whatsapp-choice">
            <input
              type="checkbox"
              id="send-whatsapp"
              checked={cart.sendWhatsapp}
              onChange={(e) => CartStore.getState().setSendWhatsapp(e.currentTarget.checked)}
            />
            Send receipt via WhatsApp
          </label>
          <button class="btn btn-primary btn-lg generate-bill" disabled={!hasLines} onClick={() => void generateBill()}>
            <Printer size={18} /> Generate &amp; Print Bill (Ctrl+S)
          </button>
        </div>
      </div>
    </main>
  );
}
