// The register's customer: found by name or phone, or registered by phone and name.
import { Award, User, UserPlus, X } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { type Customer, searchCustomers } from '../customers/customerService';
import { findOrCreateCustomer, getPointsBalance } from '../customers/loyaltyService';
import { firstCopySaved } from '../database/persistence';
import { phoneDigits, phoneOrText } from '../frame/digits';
import { PhoneField } from '../frame/PhoneField';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { CartStore } from './CartStore';
import { cartCustomerOf } from './register';

const emptyForm = { open: false, phone: '', name: '', dob: '' };

// `resetKey` changes after each save: the box and the form start empty again.
// `burstNamedProduct` tells whether a burst an Enter in the box ended named a product.
export function CustomerCard({
  resetKey,
  onBalance,
  burstNamedProduct,
}: {
  resetKey: number;
  onBalance(points: number): void;
  burstNamedProduct(field: EventTarget | null): Promise<boolean> | undefined;
}) {
  const customer = useStore(CartStore, (state) => state.customer);
  const [text, setText] = useState('');
  const [results, setResults] = useState<Customer[]>([]);
  const [listOpen, setListOpen] = useState(false);
  const [form, setForm] = useState(emptyForm);
  const [balance, setBalance] = useState(0);

  useEffect(() => {
    setText('');
    setResults([]);
    setListOpen(false);
    setForm(emptyForm);
  }, [resetKey]);

  useEffect(() => {
    let current = true;
    const show = (points: number) => {
      if (!current) return;
      setBalance(points);
      onBalance(points);
    };
    if (!customer) show(0);
    else getPointsBalance(customer.id).then(show, () => show(0));
    return () => void (current = false);
  }, [customer?.id]);

  async function search(value: string) {
    setText(value);
    if (!value.trim()) {
      setResults([]);
      setListOpen(false);
      return;
    }
    const found = await searchCustomers(phoneOrText(value));
    setResults(found);
    setListOpen(found.length > 0);
  }

  // Enter takes the customer of a phone typed or scanned whole (a loyalty card), else the only
  // match.
  async function attachTyped(value: string) {
    if (!value.trim()) return;
    const found = await searchCustomers(phoneOrText(value));
    const phone = phoneDigits(value);
    const match = found.find((candidate) => candidate.phone === phone) ?? (found.length === 1 ? found[0] : undefined);
    if (match) attach(match);
  }

  function attach(picked: Customer) {
    CartStore.getState().setCustomer(cartCustomerOf(picked));
    setText(picked.name);
    setListOpen(false);
  }

  async function register() {
    if (form.phone.length < 10) {
      showToast('Please enter a valid 10-digit phone number', 'error');
      return;
    }
    if (!form.name.trim()) {
      showToast('Customer name is required', 'error');
      return;
    }
    try {
      const registered = await findOrCreateCustomer(form.phone, form.name, form.dob);
      attach(registered);
      setForm(emptyForm);
      try {
        await firstCopySaved();
      } catch (error) {
        showToast(`Customer ${registered.name} is not saved yet: ${errorMessage(error)}`, 'error');
        return;
      }
      showToast('Customer registered successfully', 'success');
    } catch (error) {
      showToast(`Registration failed: ${errorMessage(error)}`, 'error');
    }
  }

  return (
    <div class="card register-card customer-card">
      <div class="register-card-title">
        <User size={14} /> Customer
      </div>
      <div class="register-box">
        <input
          class="input customer-search"
          placeholder="Search customer by name or phone..."
          value={text}
          data-takes-codes
          onInput={(e) => void search(e.currentTarget.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            const typed = e.currentTarget.value;
            const scanned = burstNamedProduct(e.currentTarget);
            if (scanned) void scanned.then((named) => void (named || attachTyped(typed)));
            else void attachTyped(typed);
          }}
        />
        {customer && (
          <button
            class="btn btn-ghost btn-icon register-box-clear"
            aria-label="Remove customer"
            onClick={() => {
              CartStore.getState().setCustomer(null);
              setText('');
            }}
          >
            <X size={14} />
          </button>
        )}
      </div>
      {listOpen && (
        <div class="register-list customer-list">
          {results.slice(0, 10).map((found) => (
            <div class="register-list-row" key={found.id} onClick={() => attach(found)}>
              <div>
                <div class="register-row-name">{found.name}</div>
                <div class="register-row-meta">
                  {found.phone} • {found.loyalty_tier}
                </div>
              </div>
              <div class="register-row-meta">{found.loyalty_points} pts</div>
            </div>
          ))}
        </div>
      )}
      {!customer && !form.open && (
        <div class="customer-register-offer">
          Not found?{' '}
          <button
            class="btn btn-ghost btn-sm"
            onClick={() =>
              setForm({
                ...emptyForm,
                open: true,
                phone: /^\d{10}$/.test(phoneOrText(text).trim()) ? phoneOrText(text).trim() : '',
              })
            }
          >
            + Register New Customer
          </button>
        </div>
      )}
      {form.open && (
        <div class="customer-register-form">
          <div class="register-card-title">
            <UserPlus size={14} /> Register New Customer
          </div>
          <label class="input-label">Mobile Phone</label>
          <PhoneField
            class="input"
            name="phone"
            placeholder="Enter 10-digit number"
            value={form.phone}
            onPhone={(phone) => setForm({ ...form, phone })}
          />
          <label class="input-label">Name</label>
          <input
            class="input"
            name="name"
            placeholder="Customer Full Name"
            value={form.name}
            onInput={(e) => setForm({ ...form, name: e.currentTarget.value })}
          />
          <label class="input-label">Date of Birth</label>
          <input
            class="input"
            type="date"
            name="dob"
            value={form.dob}
            onInput={(e) => setForm({ ...form, dob: e.currentTarget.value })}
          />
          <div class="register-buttons">
            <button class="btn btn-primary btn-sm" onClick={() => void register()}>
              Register
            </button>
            <button class="btn btn-secondary btn-sm" onClick={() => setForm(emptyForm)}>
              Cancel
            </button>
          </div>
        </div>
      )}
      {customer && (
        <div class="customer-attached">
          <strong>{customer.name}</strong>
          <span class="register-customer-tier">
            <Award size={12} /> {customer.tier}
          </span>
          <div class="register-row-meta">Points: {balance}</div>
        </div>
      )}
    </div>
  );
}
