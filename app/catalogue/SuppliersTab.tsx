// The inventory screen's suppliers: search, register, edit and deactivate.
import { Edit2, Search, Trash2, UserPlus } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { SupplierDialog, type SupplierForm, emptySupplierForm } from './SupplierDialog';
import { type Supplier, addSupplier, deactivateSupplier, getSuppliers, updateSupplier } from './supplierService';

export function SuppliersTab() {
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [searchText, setSearchText] = useState('');
  const [form, setForm] = useState<SupplierForm | null>(null);

  const load = async () => setSuppliers(await getSuppliers());
  useEffect(() => void load(), []);

  async function save() {
    if (!form) return;
    if (!form.name || !form.phone) {
      showToast('Name and phone are required', 'error');
      return;
    }
    try {
      const { id, ...fields } = form;
      if (id) {
        await updateSupplier(id, fields);
        showToast('Supplier updated', 'success');
      } else {
        await addSupplier(fields);
        showToast('Supplier added', 'success');
      }
      setForm(null);
      await load();
    } catch (error) {
      showToast(errorMessage(error, 'Operation failed'), 'error');
    }
  }

  async function remove(supplier: Supplier) {
    if (!(await confirmDialog('Delete this supplier?'))) return;
    await deactivateSupplier(supplier.id);
    showToast('Supplier removed', 'info');
    await load();
  }

  const needle = searchText.toLowerCase();
  const shown = suppliers.filter((s) => s.name.toLowerCase().includes(needle) || s.phone.includes(searchText));

  return (
    <section class="card">
      <div class="inventory-toolbar">
        <div class="inventory-search">
          <Search size={16} />
          <input
            id="supplier-search"
            class="input"
            placeholder="Search suppliers..."
            value={searchText}
            onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
          />
        </div>
        <button class="btn btn-primary" onClick={() => setForm({ ...emptySupplierForm })}>
          <UserPlus size={16} /> New Supplier
        </button>
      </div>
      <div class="table-wrap">
        <table class="suppliers-table">
          <thead>
            <tr>
              <th>Supplier / Company</th>
              <th>Contact Person</th>
              <th>Phone</th>
              <th>GSTIN</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {shown.map((supplier) => (
              <tr key={supplier.id}>
                <td>
                  <div class="inventory-strong">{supplier.name}</div>
                  <div class="inventory-muted">{supplier.address || 'No address'}</div>
                </td>
                <td>{supplier.contact_person || 'N/A'}</td>
                <td>{supplier.phone}</td>
                <td>{supplier.gstin || 'UNREGISTERED'}</td>
                <td>
                  <button
                    class="btn btn-ghost btn-icon"
                    title="Edit"
                    onClick={() =>
                      setForm({
                        id: supplier.id,
                        name: supplier.name,
                        contact_person: supplier.contact_person ?? '',
                        phone: supplier.phone,
                        gstin: supplier.gstin,
                        address: supplier.address ?? '',
                      })
                    }
                  >
                    <Edit2 size={14} />
                  </button>
                  <button
                    class="btn btn-ghost btn-icon inventory-danger"
                    title="Delete"
                    onClick={() => void remove(supplier)}
                  >
                    <Trash2 size={14} />
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {form && (
        <SupplierDialog form={form} onChange={setForm} onSave={() => void save()} onClose={() => setForm(null)} />
      )}
    </section>
  );
}
