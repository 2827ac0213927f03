// The form of one salesman: registering a new one or updating a stored one. The form always
// carries all nine values, so a user who does not see the allocation panel saves them unchanged.
import { Settings2 } from 'lucide-preact';
import type { SalesmanForm } from './salesmenService';

interface Props {
  editing: boolean;
  admin: boolean;
  form: SalesmanForm;
  onChange(form: SalesmanForm): void;
  onSave(): void;
  onClose(): void;
}

const number = (text: string) => {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
};

const allocationFields: [keyof SalesmanForm, string][] = [
  ['daily_allocation_pct', 'Daily Target %'],
  ['weekly_allocation_pct', 'Weekly Target %'],
  ['monthly_allocation_pct', 'Monthly Target %'],
  ['yearly_allocation_pct', 'Yearly Target %'],
];

export function SalesmanFormDialog({ editing, admin, form, onChange, onSave, onClose }: Props) {
  const set = (key: keyof SalesmanForm, value: string | number) => onChange({ ...form, [key]: value });
  const percent = (key: keyof SalesmanForm, label: string, wide = false) => (
    <div class={wide ? 'input-group salesman-wide' : 'input-group'}>
      <label class="input-label">{label}</label>
      <input
        class="input"
        type="number"
        step="0.5"
        value={form[key]}
        onInput={(e) => set(key, number(e.currentTarget.value))}
      />
    </div>
  );
  return (
    <div class="modal-overlay" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class={admin ? 'modal-content salesman-dialog admin' : 'modal-content salesman-dialog'} role="dialog">
        <h2 class="salesman-dialog-title">{editing ? 'Update Salesman' : 'Register Salesman'}</h2>
        <div class="input-group">
          <label class="input-label">Full Legal Name *</label>
          <input
            class="input"
            name="name"
            autoFocus
            placeholder="Enter full name"
            value={form.name}
            onInput={(e) => set('name', e.currentTarget.value)}
          />
        </div>
        <div class="input-group">
          <label class="input-label">Contact Number</label>
          <input
            class="input"
            name="phone"
            maxLength={10}
            placeholder="+91 XXXXX XXXXX"
            value={form.phone}
            onInput={(e) => {
              const digits = e.currentTarget.value.replace(/[^0-9]/g, '').slice(0, 10);
              e.currentTarget.value = digits;
              set('phone', digits);
            }}
          />
        </div>
        <div class="salesman-grid">
          <div class="input-group">
            <label class="input-label">Base Salary (₹/mo)</label>
            <input
              class="input"
              type="number"
              name="base_salary"
              value={form.base_salary}
              onInput={(e) => set('base_salary', number(e.currentTarget.value))}
            />
          </div>
          <div class="input-group">
            <label class="input-label">Default Comm %</label>
            <input
              class="input"
              type="number"
              step="0.5"
              name="default_commission_pct"
              value={form.default_commission_pct}
              onInput={(e) => set('default_commission_pct', number(e.currentTarget.value))}
            />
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
      </div>
    </div>
  );
}
