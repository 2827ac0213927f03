// "Transaction Details": the bill's salesman and, for an administrator, the commission rate.
import { Receipt } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { decimalOf } from '../frame/numberText';
import { useStore } from '../frame/useStore';
import { getActiveSalesmen, type Salesman } from '../operations/salesmenService';
import { SessionStore } from '../staff/SessionStore';
import { isAdministrator } from '../staff/users';
import { CartStore, defaultCommissionPct } from './CartStore';
import { maskPhone } from './register';

export function SalesmanCard() {
  const cart = useStore(CartStore, (state) => ({ salesmanId: state.salesmanId, commissionPct: state.commissionPct }));
  const user = useStore(SessionStore, (state) => state.user);
  const [salesmen, setSalesmen] = useState<Salesman[]>([]);

  useEffect(() => {
    getActiveSalesmen().then(setSalesmen, () => setSalesmen([]));
  }, []);

  function chooseSalesman(value: string) {
    const chosen = salesmen.find((salesman) => String(salesman.id) === value);
    if (chosen) CartStore.getState().setSalesman(chosen.id, chosen.name, chosen.default_commission_pct);
    else CartStore.getState().setSalesman(null, '', defaultCommissionPct());
  }

  return (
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
            min={0}
            max={figureBounds().percent}
            value={cart.commissionPct}
            read={decimalOf}
            onValue={(pct) => CartStore.getState().setCommissionPct(pct)}
          />
        </>
      )}
    </div>
  );
}
