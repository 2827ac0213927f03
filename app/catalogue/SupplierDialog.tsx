// "Register Supplier" / "Edit Supplier".
import { Dialog } from '../frame/Dialog';
import { PhoneField } from '../frame/PhoneField';
import type { Supplier } from './supplierService';

export type SupplierForm = Pick<Supplier, 'name' | 'phone' | 'gstin'> & {
  id?: number;
  contact_person: string;
  address: string;
};

export const emptySupplierForm: SupplierForm = { name: '', contact_person: '', phone: '', gstin: '', address: '' };

interface SupplierDialogProps {
  form: SupplierForm;
  onChange: (form: SupplierForm) => void;
  onSave: () => void;
  onClose: () => void;
}

export function SupplierDialog({ form, onChange, onSave, onClose }: SupplierDialogProps) {
  const text = (event: Event) => (event.currentTarget as HTMLInputElement).value;
  const field = (id: string, label: string, key: keyof SupplierForm, placeholder = '') => (
    <label class="input-group">
      <span class="input-label">{label}</span>
      <input
        id={id}
        class="input"
        placeholder={placeholder}
        value={String(form[key] ?? '')}
        onInput={(e) => onChange({ ...form, [key]: text(e) })}
      />
    </label>
  );
  return (
    <Dialog
      label={form.id ? 'Edit Supplier' : 'Register Supplier'}
      class="inventory-dialog supplier-dialog"
      onOverlayClick={onClose}
    >
      <h2 class="inventory-dialog-title">{form.id ? 'Edit Supplier' : 'Register Supplier'}</h2>
      <div class="inventory-form">
        {field('supplier-name', 'Company Name *', 'name', 'e.g. Acme Corp')}
        {field('supplier-contact', 'Contact Person', 'contact_person')}
        <label class="input-group">
          <span class="input-label">Phone *</span>
          <PhoneField
            id="supplier-phone"
            class="input"
            value={form.phone}
            onPhone={(phone) => onChange({ ...form, phone })}
          />
        </label>
        {field('supplier-gstin', 'GSTIN', 'gstin', '22AAAAA0000A1Z5')}
        <label class="input-group">
          <span class="input-label">Office Address</span>
          <textarea
            id="supplier-address"
            class="textarea"
            value={form.address}
            onInput={(e) => onChange({ ...form, address: text(e) })}
          />
        </label>
      </div>
      <div class="inventory-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" onClick={onSave}>
          Save Supplier
        </button>
      </div>
    </Dialog>
  );
}
