// The payment: its method, the cash tendered and the change, the WhatsApp receipt, and the
// button that saves the bill.
import { Banknote, CreditCard, Printer, Smartphone } from 'lucide-preact';
import { NumberField } from '../frame/NumberField';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import type { PaymentMode } from './billService';
import { CartStore } from './CartStore';
import { coversPayable, tenderedOf } from './useRegister';

const paymentModes: { mode: PaymentMode; label: string; icon: typeof Banknote }[] = [
  { mode: 'CASH', label: ' Cash', icon: Banknote },
  { mode: 'CARD', label: ' Card', icon: CreditCard },
  { mode: 'UPI', label: ' UPI', icon: Smartphone },
];

interface PaymentCardProps {
  mode: PaymentMode;
  onMode(mode: PaymentMode): void;
  cashTendered: string;
  onCashTendered(text: string): void;
  onGenerate(): void;
}

export function PaymentCard({ mode, onMode, cashTendered, onCashTendered, onGenerate }: PaymentCardProps) {
  const { format } = useCurrency();
  // What is given back is shown to the paisa, as the payable is.
  const paise = (amount: number) => format(amount, { legacyDecimals: 2 });
  const cart = useStore(CartStore, (state) => ({
    hasLines: state.items.length > 0,
    payable: state.getAmounts().payable,
    sendWhatsapp: state.sendWhatsapp,
  }));
  const tendered = tenderedOf(cashTendered);
  return (
    <div class="card register-card">
      <div class="input-label">Payment Method</div>
      <div class="payment-modes">
        {paymentModes.map(({ mode: choice, label, icon: Icon }) => (
          <button
            key={choice}
            class={mode === choice ? 'btn btn-primary payment-mode' : 'btn btn-secondary payment-mode'}
            onClick={() => onMode(choice)}
          >
            <Icon size={14} />
            {label}
          </button>
        ))}
      </div>
      {mode === 'CASH' && (
        <>
          <label class="input-label">Cash Tendered</label>
          <NumberField
            class="input cash-tendered"
            placeholder="₹ 0.00"
            value={cashTendered}
            read={(text) => text}
            onValue={onCashTendered}
          />
          {Number.isFinite(cart.payable) && coversPayable(tendered, cart.payable) && (
            <div class="change-box">Change: {paise(CartStore.getState().getChange(tendered))}</div>
          )}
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
      <button class="btn btn-primary btn-lg generate-bill" disabled={!cart.hasLines} onClick={onGenerate}>
        <Printer size={18} /> Generate &amp; Print Bill (Ctrl+S)
      </button>
    </div>
  );
}
