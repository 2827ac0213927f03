// "Customer Management": the searchable customer list, its cards, the add/edit dialog, deletion
// and the bulk import.
import {
  Award,
  Crown,
  Edit2,
  Eye,
  Mail,
  MapPin,
  Phone,
  Plus,
  Search,
  Sparkles,
  Trash2,
  Upload,
  Users,
  X,
} from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { LazyRowsSentinel } from '../frame/LazyRowsSentinel';
import { useLazyRows } from '../frame/useLazyRows';
import { CustomerBulkImportModal } from './CustomerBulkImportModal';
import { type CustomerForm, CustomerFormDialog, emptyCustomerForm } from './CustomerFormDialog';
import {
  type Customer,
  createCustomer,
  deleteCustomer,
  getAllCustomers,
  searchCustomers,
  updateCustomer,
} from './customerService';
import { DeleteCustomerDialog } from './DeleteCustomerDialog';
import { segmentClass } from './segmentStyle';
import { TierBadge } from './TierBadge';
import './customers.css';

const searchDelayMs = 200;

// The dialog's checks, in order; the first refusal, or nothing.
export function customerFormRefusal(form: CustomerForm): string | undefined {
  if (!form.name.trim()) return 'Name is required';
  if (!form.phone) return 'Phone is required';
  if (!/^\d{10}$/.test(form.phone.trim())) return 'Enter a valid 10-digit phone number';
  return undefined;
}

export function CustomersPage() {
  const [, navigate] = useLocation();
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [searchText, setSearchText] = useState('');
  const [query, setQuery] = useState('');
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [loading, setLoading] = useState(true);
  const [form, setForm] = useState<CustomerForm | null>(null);
  const [deleting, setDeleting] = useState<Customer | null>(null);
  const [deletingNow, setDeletingNow] = useState(false);
  const [importing, setImporting] = useState(false);
  const { visible, hasMore, sentinel } = useLazyRows(customers);

  useEffect(() => {
    const timer = setTimeout(() => setQuery(searchText), searchDelayMs);
    return () => clearTimeout(timer);
  }, [searchText]);

  async function load() {
    setLoading(true);
    try {
      setCustomers(query ? await searchCustomers(query) : await getAllCustomers());
    } catch {
      showToast('Failed to load customers', 'error');
    } finally {
      setLoading(false);
    }
  }

  useEffect(() => void load(), [query]);

  async function save() {
    if (!form) return;
    const refusal = customerFormRefusal(form);
    if (refusal) {
      showToast(refusal, 'error');
      return;
    }
    try {
      if (form.id) {
        const { name, phone, email, address, city, dob, anniversary } = form;
        await updateCustomer(form.id, { name, phone, email, address, city, dob, anniversary });
        showToast('Customer updated', 'success');
      } else {
        const { name, phone, email, address, city, dob, loyalty_tier } = form;
        await createCustomer({ name, phone, email, address, city, dob, anniversary: '', loyalty_tier });
        showToast('Customer added', 'success');
      }
      setForm(null);
      await load();
    } catch (error) {
      const message = errorMessage(error, 'Action failed');
      showToast(message.includes('UNIQUE') ? 'Phone number already exists' : message, 'error');
    }
  }

  async function confirmDelete() {
    if (!deleting) return;
    setDeletingNow(true);
    try {
      await deleteCustomer(deleting.id);
      showToast('Customer deleted', 'success');
      setDeleting(null);
      await load();
    } catch {
      showToast('Delete failed', 'error');
    } finally {
      setDeletingNow(false);
    }
  }

  const cards = [
    { label: 'Total Customers', value: customers.length.toLocaleString(), tone: 'blue', icon: Users },
    { label: 'Champions', value: customers.filter((c) => c.segment === 'VIP').length, tone: 'accent', icon: Crown },
    { label: 'New', value: customers.filter((c) => c.segment === 'New').length, tone: 'green', icon: Sparkles },
    {
      label: 'Points Issued',
      value: customers.reduce((sum, c) => sum + (c.loyalty_points || 0), 0).toLocaleString(),
      tone: 'purple',
      icon: Award,
    },
  ];

  return (
    <main class="page-wrapper customers-page">
      <div class="page-header">
        <div>
          <h1 class="page-title">Customer Management</h1>
          <p class="page-subtitle">Loyalty program &amp; relationship management</p>
        </div>
        <div class="customers-actions">
          <div class="customers-search">
            <Search size={16} />
            <input
              id="customer-search"
              class="input"
              placeholder="Search name, phone, email..."
              value={searchText}
              onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
            />
            {searchText && (
              <button class="btn btn-ghost btn-icon" aria-label="Clear search" onClick={() => setSearchText('')}>
                <X size={14} />
              </button>
            )}
          </div>
          <button class="btn btn-ghost customers-vip-button" onClick={() => navigate('/customers/vip')}>
            <Crown size={16} /> VIP Console
          </button>
          <button class="btn btn-secondary" onClick={() => setImporting(true)}>
            <Upload size={16} /> Bulk Import
          </button>
          <button class="btn btn-primary" onClick={() => setForm({ ...emptyCustomerForm })}>
            <Plus size={16} /> New Customer
          </button>
        </div>
      </div>

      <div class="stat-grid customers-cards">
        {cards.map(({ label, value, tone, icon: Icon }) => (
          <div key={label} class="stat-card-glass customers-card">
            <div class={`customers-card-icon tone-${tone}`}>
              <Icon size={20} />
            </div>
            <div>
              <div class="stat-label">{label}</div>
              <div class="stat-value">{value}</div>
            </div>
          </div>
        ))}
      </div>

      <section class="card">
        <div class="table-wrap">
          <table class="customers-table">
            <thead>
              <tr>
                <th>Customer</th>
                <th>Status</th>
                <th class="customers-right">Points</th>
                <th class="customers-right">LTV</th>
                <th>Location</th>
                <th class="customers-actions-column">Actions</th>
              </tr>
            </thead>
            <tbody>
              {loading ? (
                <tr>
                  <td colSpan={6} class="customers-empty">
                    {searchText ? `Searching "${searchText}"...` : 'Loading...'}
                  </td>
                </tr>
              ) : customers.length === 0 ? (
                <tr>
                  <td colSpan={6} class="customers-empty">
                    <div class="customers-empty-title">
                      {query ? `No results for "${query}"` : 'No customers found'}
                    </div>
                    <div>
                      {query
                        ? 'Try a different name or phone number'
                        : 'Add your first customer using the button above'}
                    </div>
                  </td>
                </tr>
              ) : (
                visible.map((customer) => (
                  <tr key={customer.id}>
                    <td>
                      <div class="customer-cell">
                        <div class="customer-initial">{customer.name.charAt(0)}</div>
                        <div>
                          <div class="customer-name">{customer.name}</div>
                          <div class="customer-contact">
                            <Phone size={11} /> {customer.phone}
                          </div>
                          {customer.email && (
                            <div class="customer-contact">
                              <Mail size={11} /> {customer.email}
                            </div>
                          )}
                        </div>
                      </div>
                    </td>
                    <td>
                      <TierBadge tier={customer.loyalty_tier} />
                      <div>
                        <span class={`segment-chip ${segmentClass(customer.segment || 'New')}`}>
                          {customer.segment}
                        </span>
                      </div>
                    </td>
                    <td class="customers-right customer-points">{customer.loyalty_points}</td>
                    <td class="customers-right customer-ltv">{money(customer.total_spent || 0)}</td>
                    <td class="customer-location">
                      <span class="customer-contact">
                        {customer.city ? (
                          <>
                            <MapPin size={12} /> {customer.city}
                          </>
                        ) : (
                          'N/A'
                        )}
                      </span>
                    </td>
                    <td>
                      <div class="customer-row-actions">
                        <button
                          class="btn btn-ghost btn-icon"
                          title="View Profile"
                          onClick={() => navigate(`/customers/${customer.id}`)}
                        >
                          <Eye size={14} />
                        </button>
                        <button class="btn btn-ghost btn-icon" title="Edit" onClick={() => setForm({ ...customer })}>
                          <Edit2 size={14} />
                        </button>
                        <button
                          class="btn btn-ghost btn-icon customer-delete"
                          title="Delete"
                          onClick={() => setDeleting(customer)}
                        >
                          <Trash2 size={14} />
                        </button>
                      </div>
                    </td>
                  </tr>
                ))
              )}
              {!loading && hasMore && (
                <LazyRowsSentinel sentinel={sentinel} columns={6} class="customers-empty">
                  Loading...
                </LazyRowsSentinel>
              )}
            </tbody>
          </table>
        </div>
      </section>

      {form && (
        <CustomerFormDialog form={form} onChange={setForm} onSave={() => void save()} onClose={() => setForm(null)} />
      )}
      {deleting && (
        <DeleteCustomerDialog
          name={deleting.name}
          deleting={deletingNow}
          onConfirm={() => void confirmDelete()}
          onClose={() => setDeleting(null)}
        />
      )}
      {importing && <CustomerBulkImportModal onComplete={() => void load()} onClose={() => setImporting(false)} />}
    </main>
  );
}
