// The cart's coupon: the code typed and checked against the cart, or the one applied.
import { Tag, X } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { validateCoupon } from '../customers/couponService';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { rewriteTyped } from '../frame/rewriteTyped';
import { CartStore } from './CartStore';

// The typed code is the register's, so that it outlives the card while the cart is empty.
// `scanTookEnter` tells an Enter that ended a product's scan, which applies nothing;
// `burstNamedProduct` whether a burst the Enter ended in this box named a product.
export function CouponCard(props: {
  code: string;
  onCode(code: string): void;
  scanTookEnter(): boolean;
  burstNamedProduct(field: EventTarget | null): Promise<boolean> | undefined;
}) {
  const { code, onCode, scanTookEnter, burstNamedProduct } = props;
  const { format } = useCurrency();
  const cart = useStore(CartStore, (state) => ({ couponCode: state.couponCode, couponDiscount: state.couponDiscount }));
  const [checking, setChecking] = useState(false);

  // Enter reads the box itself: a scanner's Enter comes before the box has been drawn again.
  async function applyCoupon(text = code) {
    const typed = text.trim();
    if (!typed) return;
    setChecking(true);
    try {
      const { getNetTotal, customer } = CartStore.getState();
      const result = await validateCoupon(typed, getNetTotal(), customer?.id ?? null);
      if (result.valid && result.discount) {
        CartStore.getState().setCoupon(typed, result.discount);
        showToast(result.message || 'Coupon applied successfully', 'success');
      } else {
        showToast((!result.valid && result.reason) || result.message || 'Invalid coupon', 'error');
      }
    } catch {
      showToast('Invalid coupon', 'error');
    } finally {
      setChecking(false);
    }
  }

  return (
    <div class="card register-card">
      <div class="register-card-title">
        <Tag size={14} /> Coupon
      </div>
      {cart.couponCode ? (
        <div class="coupon-applied">
          <span class="money-green">{cart.couponCode}</span>
          <span>-{format(cart.couponDiscount, { legacyDecimals: 0 })}</span>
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
            value={code}
            data-takes-codes
            onInput={(e) => onCode(rewriteTyped(e.currentTarget, (typed) => typed.toUpperCase()))}
            onKeyDown={(e) => {
              if (e.key !== 'Enter' || scanTookEnter()) return;
              const typed = e.currentTarget.value;
              const scanned = burstNamedProduct(e.currentTarget);
              if (scanned) void scanned.then((named) => void (named || applyCoupon(typed)));
              else void applyCoupon(typed);
            }}
          />
          <button class="btn btn-secondary" disabled={checking || !code.trim()} onClick={() => void applyCoupon()}>
            Apply
          </button>
        </div>
      )}
    </div>
  );
}
