// The settings screen's coupon section: every coupon with its use and status, and the form that
// creates and edits manual coupons.
import { AlertTriangle, Check, Edit2, Plus, Tag, X, XCircle } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { errorMessage } from '../frame/errorMessage';
import { rewriteTyped } from '../frame/rewriteTyped';
import { NumberField } from '../frame/NumberField';
import { decimalOf } from '../frame/numberText';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { ConfirmActionDialog } from './ConfirmActionDialog';
import {
  type CouponFormValues,
  couponFormFindings,
  couponStatus,
  emptyCouponForm,
  expiryField,
  isPercentCoupon,
  usageLimitField,
} from './couponForm';
import { type Coupon, createCoupon, deactivateCoupon, listCoupons, updateCoupon } from './couponService';
import './coupons.css';

interface PendingConfirmation {
  message: string;
  action: () => void;
}

// The value field stays empty while the value is 0.
const valueText = (value: number) => (value ? String(value) : '');

const dateOf = (stored: string) => new Date(stored.replace(' ', 'T')).toLocaleDateString();

export function CouponManagementSection() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [coupons, setCoupons] = useState<Coupon[]>([]);
  const [formOpen, setFormOpen] = useState(false);
  const [editingId, setEditingId] = useState<number | null>(null);
  const [form, setForm] = useState<CouponFormValues>(emptyCouponForm);
  const [saving, setSaving] = useState(false);
  const [confirmation, setConfirmation] = useState<PendingConfirmation | null>(null);

  async function load() {
    try {
      setCoupons(await listCoupons());
    } catch {
      // The list keeps what it showed.
    }
  }

  useEffect(() => void load(), []);

  const set = (fields: Partial<CouponFormValues>) => setForm((current) => ({ ...current, ...fields }));
  const text = (event: Event) => (event.currentTarget as HTMLInputElement).value;

  function close() {
    setFormOpen(false);
    setForm(emptyCouponForm);
    setEditingId(null);
  }

  async function save() {
    setSaving(true);
    try {
      if (editingId !== null) {
        await updateCoupon(editingId, form);
        showToast('Coupon updated', 'success');
      } else {
        await createCoupon(form);
        showToast('Coupon created', 'success');
      }
      close();
      await load();
    } catch (error) {
      showToast(errorMessage(error, String(error)), 'error');
    } finally {
      setSaving(false);
    }
  }

  function submit() {
    const { findings, blocked } = couponFormFindings(form);
    if (blocked) {
      for (const finding of findings) showToast(finding, 'error');
      return;
    }
    if (findings.length > 0) {
      setConfirmation({ message: `Warnings:\n${findings.join('\n')}\n\nSave anyway?`, action: () => void save() });
      return;
    }
    void save();
  }

  function edit(coupon: Coupon) {
    const { code, type, value, min_bill_amount, max_discount, usage_limit, expires_at, is_active } = coupon;
    setForm({
      code,
      type: type as CouponFormValues['type'],
      value,
      min_bill_amount,
      max_discount,
      usage_limit,
      expires_at,
      is_active,
    });
    setEditingId(coupon.id);
    setFormOpen(true);
  }

  function deactivate(coupon: Coupon) {
    setConfirmation({
      message: 'Deactivate this coupon? It will no longer be redeemable.',
      action: async () => {
        try {
          await deactivateCoupon(coupon.id);
          showToast('Coupon deactivated', 'success');
          await load();
        } catch {
          showToast('Failed to deactivate', 'error');
        }
      },
    });
  }

  const isPercent = isPercentCoupon(form.type);
  const capWarning = isPercent && form.max_discount > 0 && form.value > 0 && form.max_discount < form.value;

  return (
    <section class="card coupon-section">
      <div class="coupon-header">
        <h2 class="coupon-title">
          <Tag size={14} /> Coupon Management
        </h2>
        <button
          class="btn btn-primary btn-sm"
          onClick={() => {
            setForm(emptyCouponForm);
            setEditingId(null);
            setFormOpen(true);
          }}
        >
          <Plus size={14} /> New Coupon
        </button>
      </div>

      {coupons.length === 0 ? (
        <p class="coupon-empty">No coupons created yet</p>
      ) : (
        <div class="coupon-list">
          {coupons.map((coupon) => {
            const status = couponStatus(coupon);
            const value = isPercentCoupon(coupon.type) ? `${coupon.value}% off` : `${money(coupon.value)} off`;
            const minimum = coupon.min_bill_amount > 0 ? ` • min ${money(coupon.min_bill_amount)}` : '';
            const expiry = coupon.expires_at ? ` • expires ${dateOf(coupon.expires_at)}` : '';
            return (
              <div key={coupon.id} class={`coupon-row ${coupon.is_active ? '' : 'inactive'}`}>
                <span class={`coupon-dot status-${status.toLowerCase()}`} />
                <div class="coupon-main">
                  <div class="coupon-code">{coupon.code}</div>
                  <div class="coupon-terms">
                    {value}
                    {minimum}
                    {expiry}
                  </div>
                </div>
                <div class="coupon-use">
                  <div>
                    {coupon.used_count}/{coupon.usage_limit} used
                  </div>
                  <div class={`coupon-status status-${status.toLowerCase()}`}>{status}</div>
                </div>
                <button class="btn btn-ghost btn-icon" title="Edit" onClick={() => edit(coupon)}>
                  <Edit2 size={14} />
                </button>
                {coupon.is_active ? (
                  <button
                    class="btn btn-ghost btn-icon coupon-deactivate"
                    title="Deactivate"
                    onClick={() => deactivate(coupon)}
                  >
                    <XCircle size={14} />
                  </button>
                ) : null}
              </div>
            );
          })}
        </div>
      )}

      {formOpen && (
        <div class="coupon-form">
          <div class="coupon-header">
            <h3 class="coupon-title">
              {editingId !== null ? <Check size={14} /> : <Plus size={14} />}
              {editingId !== null ? 'Edit Coupon' : 'New Coupon'}
            </h3>
            <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={close}>
              <X size={14} />
            </button>
          </div>
          <div class="coupon-fields">
            <label class="input-group">
              <span class="input-label">Coupon Code</span>
              <input
                id="coupon-code"
                class="input coupon-code-input"
                placeholder="e.g. WELCOME10"
                disabled={editingId !== null}
                value={form.code}
                onInput={(e) => set({ code: rewriteTyped(e.currentTarget, (typed) => typed.toUpperCase()) })}
              />
            </label>
            <label class="input-group">
              <span class="input-label">Type</span>
              <select
                id="coupon-type"
                class="select"
                value={isPercent ? 'PERCENT' : 'FLAT'}
                onChange={(e) => set({ type: text(e) as CouponFormValues['type'] })}
              >
                <option value="PERCENT">Percentage (%)</option>
                <option value="FLAT">Flat (₹)</option>
              </select>
            </label>
            <label class="input-group">
              <span class="input-label">{isPercent ? 'Percentage (%)' : 'Flat Amount (₹)'}</span>
              <NumberField
                id="coupon-value"
                min={0}
                step={0.01}
                class="input"
                value={form.value}
                read={decimalOf}
                show={valueText}
                onValue={(value) => set({ value })}
              />
              {isPercent && form.value > 100 && (
                <span class="coupon-hint error">
                  <AlertTriangle size={12} /> Cannot exceed 100%
                </span>
              )}
            </label>
            <label class="input-group">
              <span class="input-label">Min Bill Amount (₹)</span>
              <NumberField
                id="coupon-min-bill"
                min={0}
                class="input"
                value={form.min_bill_amount}
                read={decimalOf}
                onValue={(min_bill_amount) => set({ min_bill_amount })}
              />
            </label>
            {isPercent && (
              <label class="input-group">
                <span class="input-label">Max Discount Cap (₹) — 0 = no cap</span>
                <NumberField
                  id="coupon-max-discount"
                  min={0}
                  class="input"
                  value={form.max_discount}
                  read={decimalOf}
                  onValue={(max_discount) => set({ max_discount })}
                />
                {capWarning && (
                  <span class="coupon-hint warning">
                    <AlertTriangle size={12} /> Cap ({form.max_discount}) {'<'} value ({form.value}) — discount will be
                    capped
                  </span>
                )}
              </label>
            )}
            <label class="input-group">
              <span class="input-label">Usage Limit</span>
              <NumberField
                id="coupon-usage-limit"
                min={1}
                inputMode="numeric"
                class="input"
                value={form.usage_limit}
                read={usageLimitField}
                onValue={(usage_limit) => set({ usage_limit })}
              />
            </label>
            <label class="input-group">
              <span class="input-label">Expires At</span>
              <input
                id="coupon-expires"
                type="date"
                class="input"
                value={form.expires_at?.slice(0, 10) ?? ''}
                onInput={(e) => set({ expires_at: expiryField(text(e)) })}
              />
            </label>
            <label class="coupon-active">
              <input
                id="coupon-active"
                type="checkbox"
                checked={form.is_active === 1}
                onChange={(e) => set({ is_active: (e.currentTarget as HTMLInputElement).checked ? 1 : 0 })}
              />
              Active
            </label>
          </div>
          <div class="customer-dialog-actions">
            <button class="btn btn-primary" disabled={saving} onClick={submit}>
              {saving ? 'Saving…' : editingId !== null ? 'Update Coupon' : 'Create Coupon'}
            </button>
            <button class="btn btn-secondary" onClick={close}>
              Cancel
            </button>
          </div>
        </div>
      )}

      {confirmation && (
        <ConfirmActionDialog
          message={confirmation.message}
          onConfirm={() => {
            setConfirmation(null);
            confirmation.action();
          }}
          onClose={() => setConfirmation(null)}
        />
      )}
    </section>
  );
}
