// The register: products found by scan, search or quick-add button, the cart's lines, the
// customer, salesman, coupon and points, the payment, and the saved bill's receipt and banner.
import { useStore } from '../frame/useStore';
import { BillSummaryCard } from './BillSummaryCard';
import { CartStore } from './CartStore';
import { CouponCard } from './CouponCard';
import { CustomerCard } from './CustomerCard';
import { LastBillBanner } from './LastBillBanner';
import { PaymentCard } from './PaymentCard';
import { PointsCard } from './PointsCard';
import { QuickAddCard } from './QuickAddCard';
import { SalesmanCard } from './SalesmanCard';
import { SearchCard } from './SearchCard';
import { TransactionCard } from './TransactionCard';
import { useRegister } from './useRegister';
import './billing.css';

export function BillingPage() {
  const register = useRegister();
  const { search } = register;
  const cart = useStore(CartStore, (state) => ({ hasLines: state.items.length > 0, customer: state.customer }));

  return (
    <main class="billing-layout">
      <div class="billing-left">
        <SearchCard search={search} />
        <QuickAddCard products={register.quickAdd} onAdd={search.add} />
        <TransactionCard
          suggestions={register.suggestions}
          onSuggestion={(name) => {
            void search.changeSearch(name);
            search.focusSearch();
          }}
        />
        {register.lastBill && <LastBillBanner bill={register.lastBill} />}
      </div>

      <div class="billing-right">
        {/* The cards above the money scroll; the payable, the cash, the change and Generate Bill
            stay in view however many of them are open. */}
        <div class="billing-right-cards">
          <CustomerCard
            resetKey={register.resetKey}
            onBalance={register.setBalance}
            burstNamedProduct={search.burstNamedProduct}
          />
          <SalesmanCard />
          {cart.hasLines && (
            <CouponCard
              code={register.coupon}
              onCode={register.setCoupon}
              scanTookEnter={search.scanTookEnter}
              burstNamedProduct={search.burstNamedProduct}
            />
          )}
          {cart.customer && cart.hasLines && register.balance > 0 && <PointsCard balance={register.balance} />}
        </div>
        <div class="billing-payment">
          <BillSummaryCard />
          <PaymentCard
            mode={register.paymentMode}
            onMode={register.setPaymentMode}
            cashTendered={register.cashTendered}
            onCashTendered={register.setCashTendered}
            onGenerate={() => void register.generateBill()}
          />
        </div>
      </div>
    </main>
  );
}
