// The form of one salesman: registering a new one or updating a stored one. The form always
// carries all nine values, so a user who does not see the allocation panel saves them unchanged.
import { Settings2 } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { PhoneField } from '../frame/PhoneField';
import { decimalOf } from '../frame/numberText';
import type { SalesmanForm } from './salesmenService';

interface Props {
  editing: boolean;
  admin: boolean;
  form: SalesmanForm;
  onChange(form: SalesmanForm): void;
  onSave(): void;
  onClose(): void;
}

type Figure = Exclude<keyof SalesmanForm, 'name' | 'phone'>;

const allocationFields: [Figure, string][] = [
  ['daily_allocation_pct', 'Daily Target %'],
  ['weekly_allocation_pct', 'Weekly Target %'],
  ['monthly_allocation_pct', 'Monthly Target %'],
  ['yearly_allocation_pct', 'Yearly Target %'],
];

export function SalesmanFormDialog({ editing, admin, form, onChange, onSave, onClose }: Props) {
  const set = (key: keyof SalesmanForm, value: string | number) => onChange({ ...form, [key]: value });
  const figure = (key: Figure, step?: string, max?: number) => (
    <NumberField
      class="input"
      name={key}
      step={step}
      min={max === undefined ? undefined : 0}
      max={max}
      value={form[key]}
      read={decimalOf}
      onValue={(value) => set(key, value)}
    />
  );
  const percent = (key: Figure, label: string, wide = false) => (
    <div class={wide ? 'input-group salesman-wide' : 'input-group'}>
      <label class="input-label">{label}</label>
      {figure(key, '0.5')}
    </div>
  );
  const title = editing ? 'Update Salesman' : 'Register Salesman';
  return (
    <Dialog label={title} class={admin ? 'salesman-dialog admin' : 'salesman-dialog'} onOverlayClick={onClose}>
      <h2 class="salesman-dialog-title">{title}</h2>
      <div class="input-group">
        <label class="input-label">Full Legal Name *</label>
        <input
          class="input"
          name="name"
          placeholder="Enter full name"
          value={form.name}
          onInput={(e) => set('name', e.currentTarget.value)}
        />
      </div>
      <div class="input-group">
        <label class="input-label">Contact Number</label>
        <PhoneField
          class="input"
          name="phone"
          placeholder="+91 XXXXX XXXXX"
          value={form.phone}
          onPhone={(phone) => set('phone', phone)}
        />
      </div>
      <div class="salesman-grid">
        <div class="input-group">
          <label class="input-label">Base Salary (₹/mo)</label>
          {figure('base_salary')}
        </div>
        <div class="input-group">
          <label class="input-label">Default Comm %</label>
          {figure('default_commission_pct', '0.5', figureBounds().percent)}
        </div>
      </div>
      <p class="salesman-note">
        The commission rate set here will be applied automatically during billing but can be adjusted for specific
        high-value transactions.
      </p>
      {admin && (
        <div class="salesman-tiers">
          <div class="salesman-tiers-title">
            <Settings2 size={14} /> Admin Commission Allocation Tiers
          </div>
          <div class="salesman-grid">
            {allocationFields.map(([key, label]) => percent(key, label))}
            {percent('custom_order_pct', 'Custom Order %', true)}
          </div>
        </div>
      )}
      <div class="salesman-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" onClick={onSave}>
          {editing ? 'Update Profile' : 'Register Salesman'}
        </button>
      </div>
    </Dialog>
  );
}
