// "Bill Summary": the cart's amounts as the core computes them, the payable to the paisa.
import { Receipt } from 'lucide-preact';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { CartStore } from './CartStore';

function SummaryRow({ label, value, tone }: { label: string; value: string; tone?: string }) {
  return (
    <div class="summary-row">
      <span class="summary-label">{label}</span>
      <span class={tone ? `summary-value ${tone}` : 'summary-value'}>{value}</span>
    </div>
  );
}

export function BillSummaryCard() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const cart = useStore(CartStore, (state) => ({
    amounts: state.getAmounts(),
    couponCode: state.couponCode,
    couponDiscount: state.couponDiscount,
    pointsRedeemed: state.pointsRedeemed,
  }));
  const { amounts } = cart;
  return (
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
        <SummaryRow label={`Points (${cart.pointsRedeemed})`} value={`-${money(amounts.pointsDiscount)}`} tone="blue" />
      )}
      <SummaryRow label="Tax (GST)" value={format(amounts.gst, { legacyDecimals: 2 })} tone="blue" />
      <div class="divider" />
      <div class="payable-row">
        <span class="payable-label">Payable</span>
        {/* What is paid is shown to the paisa, so the amount on screen can be tendered. */}
        <span class="payable-value">{format(amounts.payable, { legacyDecimals: 2 })}</span>
      </div>
    </div>
  );
}
