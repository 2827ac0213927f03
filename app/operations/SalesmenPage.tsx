// "Sales Team": the roster of salesmen with their figures of the current day, registering,
// editing and removing them.
import { Award, Edit2, Phone, Trash2, UserPlus } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { SessionStore } from '../staff/SessionStore';
import { isAdministrator } from '../staff/users';
import { SalesmanFormDialog } from './SalesmanFormDialog';
import {
  type SalesmanDayPerformance,
  type SalesmanForm,
  addSalesman,
  deactivateSalesman,
  emptySalesmanForm,
  getSalesmenTodayPerformance,
  updateSalesman,
} from './salesmenService';
import './salesmen.css';

const rankColours = ['green', 'blue', 'purple', 'yellow'];

function formOf(salesman: SalesmanDayPerformance): SalesmanForm {
  const form = { ...emptySalesmanForm };
  for (const key of Object.keys(form) as (keyof SalesmanForm)[])
    (form as Record<string, unknown>)[key] = salesman[key] ?? (key === 'name' || key === 'phone' ? '' : 0);
  return form;
}

export function SalesmenPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const admin = isAdministrator(useStore(SessionStore, (state) => state.user));
  const [salesmen, setSalesmen] = useState<SalesmanDayPerformance[]>([]);
  const [form, setForm] = useState<SalesmanForm | null>(null);
  const [editingId, setEditingId] = useState<number | null>(null);
  const [removing, setRemoving] = useState<SalesmanDayPerformance | null>(null);

  async function load() {
    try {
      setSalesmen(await getSalesmenTodayPerformance());
    } catch (error) {
      console.error('Failed to load salesmen:', error);
    }
  }
  useEffect(() => void load(), []);

  function open(salesman?: SalesmanDayPerformance) {
    setEditingId(salesman?.id ?? null);
    setForm(salesman ? formOf(salesman) : { ...emptySalesmanForm });
  }

  async function save() {
    if (!form) return;
    if (!form.name.trim()) {
      showToast('Salesman name is required', 'error');
      return;
    }
    try {
      if (editingId !== null) {
        await updateSalesman(editingId, form);
        showToast('Salesman updated', 'success');
      } else {
        // The core gives the new salesman a random four-digit PIN.
        await addSalesman(form);
        showToast('New salesman registered', 'success');
      }
      setForm(null);
      await load();
    } catch (error) {
      // A figure beyond its bound is named with the bound, so the person knows what to change.
      showToast(`Operation failed: ${errorMessage(error)}`, 'error');
    }
  }

  async function remove() {
    if (!removing) return;
    try {
      await deactivateSalesman(removing.id);
      showToast('Salesman profile removed', 'info');
      setRemoving(null);
      await load();
    } catch {
      // The dialog stays open for another try.
    }
  }

  return (
    <main class="page-wrapper salesmen-page">
      <div class="page-header">
        <div>
          <h1 class="page-title">Sales Team</h1>
          <p class="page-subtitle">Manage salesmen profiles and track real-time commission stats</p>
        </div>
        <button class="btn btn-primary" onClick={() => open()}>
          <UserPlus size={16} /> Register Salesman
        </button>
      </div>

      {salesmen.length > 0 && (
        <div class="stat-grid">
          {salesmen.slice(0, 4).map((salesman, i) => (
            <div class="stat-card-glass salesman-rank" key={salesman.id}>
              <div class="salesman-rank-head">
                <div>
                  <div class="stat-label">Performance Rank #{i + 1}</div>
                  <div class="stat-value salesman-rank-name">{salesman.name}</div>
                </div>
                <div class={`stat-icon-wrapper ${rankColours[i]}`}>
                  <Award size={16} />
                </div>
              </div>
              <div class="salesman-rank-row">
                <span>Today's Sales</span>
                <strong>{money(salesman.today_sales)}</strong>
              </div>
              <div class="salesman-rank-row">
                <span>Commission</span>
                <strong class="salesman-commission">{money(salesman.today_commission)}</strong>
              </div>
            </div>
          ))}
        </div>
      )}

      <div class="card table-wrap">
        <table class="salesmen-table">
          <thead>
            <tr>
              <th class="salesman-position">#</th>
              <th>Salesman Profile</th>
              <th class="num">Base Salary</th>
              <th class="num">Comm. Rate</th>
              <th class="num">Today's Revenue</th>
              <th class="num">Bills</th>
              <th class="num">Earned Today</th>
              <th class="salesman-row-actions">Actions</th>
            </tr>
          </thead>
          <tbody>
            {salesmen.length === 0 ? (
              <tr>
                <td colSpan={8} class="salesmen-empty">
                  <div class="salesmen-empty-title">No salesmen profiles registered</div>
                  <div>Register your team to track performance</div>
                </td>
              </tr>
            ) : (
              salesmen.map((salesman, i) => (
                <tr key={salesman.id}>
                  <td class={i < 3 ? 'salesman-position top' : 'salesman-position'}>{i + 1}</td>
                  <td>
                    <div class="salesman-name">{salesman.name}</div>
                    <div class="salesman-phone">
                      <Phone size={10} /> {salesman.phone || 'NO PHONE'}
                    </div>
                  </td>
                  <td class="num">{money(salesman.base_salary)}</td>
                  <td class="num">
                    <span class="salesman-rate">{salesman.default_commission_pct}%</span>
                  </td>
                  <td class="num salesman-revenue">{money(salesman.today_sales)}</td>
                  <td class="num">{salesman.today_bills}</td>
                  <td class="num salesman-commission">{money(salesman.today_commission)}</td>
                  <td class="salesman-row-actions">
                    <button class="btn btn-ghost btn-icon" aria-label="Edit" onClick={() => open(salesman)}>
                      <Edit2 size={14} />
                    </button>
                    <button
                      class="btn btn-ghost btn-icon salesman-remove"
                      aria-label="Remove"
                      onClick={() => setRemoving(salesman)}
                    >
                      <Trash2 size={14} />
                    </button>
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>

      {form && (
        <SalesmanFormDialog
          editing={editingId !== null}
          admin={admin}
          form={form}
          onChange={setForm}
          onSave={() => void save()}
          onClose={() => setForm(null)}
        />
      )}
      {removing && (
        <Dialog label="Remove Salesman" class="salesman-remove-dialog" onOverlayClick={() => setRemoving(null)}>
          <h2 class="salesman-remove-title">Remove Salesman</h2>
          <p>
            Are you sure you want to remove "<strong>{removing.name}</strong>"? This action cannot be undone.
          </p>
          <div class="salesman-actions">
            <button class="btn btn-secondary" onClick={() => setRemoving(null)}>
              Cancel
            </button>
            <button class="btn btn-primary salesman-delete" onClick={() => void remove()}>
              Delete
            </button>
          </div>
        </Dialog>
      )}
    </main>
  );
}
