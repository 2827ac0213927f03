// The add/edit dialog of the customer list.
import { Dialog } from '../frame/Dialog';
import { PhoneField } from '../frame/PhoneField';
import type { Customer, LoyaltyTier } from '../database/records';
import { tierOrder } from './tierProgress';

export type CustomerForm = Pick<
  Customer,
  'name' | 'phone' | 'email' | 'city' | 'address' | 'loyalty_tier' | 'dob' | 'anniversary' | 'segment'
> & { id?: number };

export const emptyCustomerForm: CustomerForm = {
  name: '',
  phone: '',
  email: '',
  city: '',
  address: '',
  loyalty_tier: 'Bronze',
  segment: 'New',
  dob: '',
  anniversary: '',
};

interface CustomerFormDialogProps {
  form: CustomerForm;
  onChange: (form: CustomerForm) => void;
  onSave: () => void;
  onClose: () => void;
}

export function CustomerFormDialog({ form, onChange, onSave, onClose }: CustomerFormDialogProps) {
  const set = (fields: Partial<CustomerForm>) => onChange({ ...form, ...fields });
  const value = (event: Event) => (event.currentTarget as HTMLInputElement).value;
  const title = form.id ? 'Edit Customer' : 'Add Customer';
  return (
    <Dialog label={title} class="customer-dialog" onOverlayClick={onClose}>
      <h2 class="customer-dialog-title">{title}</h2>
      <div class="customer-form">
        <label class="input-group">
          <span class="input-label">Full Name *</span>
          <input
            id="customer-name"
            class="input"
            placeholder="e.g. John Doe"
            value={form.name}
            onInput={(e) => set({ name: value(e) })}
          />
        </label>
        <label class="input-group">
          <span class="input-label">
            Phone * <span class="customer-hint">(10 digits)</span>
          </span>
          <PhoneField
            id="customer-phone"
            class="input"
            placeholder="9876543210"
            value={form.phone}
            onPhone={(phone) => set({ phone })}
          />
        </label>
        <label class="input-group">
          <span class="input-label">Email</span>
          <input
            id="customer-email"
            type="email"
            class="input"
            placeholder="customer@example.com"
            value={form.email}
            onInput={(e) => set({ email: value(e) })}
          />
        </label>
        <div class="customer-form-row">
          <label class="input-group">
            <span class="input-label">City</span>
            <input
              id="customer-city"
              class="input"
              placeholder="City"
              value={form.city}
              onInput={(e) => set({ city: value(e) })}
            />
          </label>
          <label class="input-group">
            <span class="input-label">Initial Tier</span>
            <select
              id="customer-tier"
              class="select"
              value={form.loyalty_tier}
              onChange={(e) => set({ loyalty_tier: value(e) as LoyaltyTier })}
            >
              {tierOrder.map((tier) => (
                <option key={tier} value={tier}>
                  {tier}
                </option>
              ))}
            </select>
          </label>
        </div>
        <label class="input-group">
          <span class="input-label">
            Birthday <span class="customer-hint">(optional)</span>
          </span>
          <input
            id="customer-dob"
            type="date"
            class="input"
            value={form.dob ?? ''}
            onInput={(e) => set({ dob: value(e) })}
          />
        </label>
        <label class="input-group">
          <span class="input-label">Address</span>
          <textarea
            id="customer-address"
            class="textarea customer-address"
            placeholder="Street address..."
            value={form.address}
            onInput={(e) => set({ address: value(e) })}
          />
        </label>
      </div>
      <div class="customer-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" onClick={onSave}>
          Save Customer
        </button>
      </div>
    </Dialog>
  );
}
