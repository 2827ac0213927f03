// "Points Redemption": the customer's balance and the points the cart redeems.
import { Gift, X } from 'lucide-preact';
import { planRedemption } from '../customers/loyaltyService';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { CartStore } from './CartStore';

// The core plans what the cart's total before tax can take of the customer's points.
async function redeemPoints() {
  const { customer, getNetTotal, setPointsRedeemed } = CartStore.getState();
  if (!customer) return;
  try {
    const { points } = await planRedemption(customer.id, getNetTotal());
    setPointsRedeemed(points);
    // Points that buy nothing (a coupon already made the bill 0) are not taken by the bill.
    const redeemed = CartStore.getState().getAmounts().pointsRedeemed;
    if (redeemed > 0) showToast(`Redeemed ${redeemed} points!`, 'success');
    else {
      setPointsRedeemed(0);
      showToast('No points redeemed: nothing is left to pay', 'info');
    }
  } catch (error) {
    showToast(errorMessage(error), 'error');
  }
}

export function PointsCard({ balance }: { balance: number }) {
  const { format } = useCurrency();
  const cart = useStore(CartStore, (state) => ({
    rupeesPerPoint: state.rupeesPerPoint,
    pointsRedeemed: state.getAmounts().pointsRedeemed,
    pointsDiscount: state.getAmounts().pointsDiscount,
  }));
  return (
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
            {cart.pointsRedeemed} pts = -{format(cart.pointsDiscount, { legacyDecimals: 0 })}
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
  );
}
