// "Stock Adjustment": a signed change of one product's stock with its reason.
import { X } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { wholeNumberIn } from '../frame/numberText';
import type { Product } from './productService';

export const stockAdjustmentReasons = ['Stock In', 'Return', 'Damage', 'Theft / Loss', 'Audit Discrepancy'] as const;

export interface PendingAdjustment {
  quantity_change: number;
  reason: string;
}

export const noAdjustment: PendingAdjustment = { quantity_change: 0, reason: 'Stock In' };

// The whole number typed (2.7 is 2, -2.7 is -2); none is 0.
export const quantityChangeField = (text: string) => wholeNumberIn(text) || 0;

interface StockAdjustmentDialogProps {
  product: Product;
  pending: PendingAdjustment;
  onChange: (pending: PendingAdjustment) => void;
  onSave: () => void;
  onCancel: () => void;
  onDismiss: () => void;
}

export function StockAdjustmentDialog(props: StockAdjustmentDialogProps) {
  const { product, pending, onChange, onSave, onCancel, onDismiss } = props;
  const after = product.stock_quantity + pending.quantity_change;
  const level = after < 0 ? 'below' : after <= product.reorder_point ? 'low' : 'fine';
  return (
    <Dialog label="Stock Adjustment" class="inventory-dialog adjust-dialog" onOverlayClick={onDismiss}>
      <div class="inventory-dialog-head">
        <h2 class="inventory-dialog-title">Stock Adjustment</h2>
        <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={onCancel}>
          <X size={16} />
        </button>
      </div>
      <div class="inventory-strong">{product.name}</div>
      <div class="adjust-figures">
        <span>
          Current stock{' '}
          <strong>
            {product.stock_quantity} {product.uom}
          </strong>
        </span>
        <span>
          After adjustment{' '}
          <strong class={`adjust-after ${level}`}>
            {after} {product.uom}
          </strong>
        </span>
      </div>
      <label class="input-group">
        <span class="input-label">
          Quantity Change <span class="inventory-muted">(+ add / − remove)</span>
        </span>
        <NumberField
          id="adj-qty-input"
          class={`input ${after < 0 ? 'input-error' : ''}`}
          placeholder="e.g. +10 or -3"
          min={-figureBounds().quantity}
          max={figureBounds().quantity}
          value={pending.quantity_change}
          read={quantityChangeField}
          show={(change) => (change ? String(change) : '')}
          onValue={(change) => onChange({ ...pending, quantity_change: change })}
        />
        {after < 0 && (
          <span class="adjust-warning">Cannot reduce below zero. Max removal: {product.stock_quantity}.</span>
        )}
      </label>
      <label class="input-group">
        <span class="input-label">Reason for Adjustment</span>
        <select
          id="adj-reason-select"
          class="select"
          value={pending.reason}
          onChange={(e) => onChange({ ...pending, reason: (e.currentTarget as HTMLSelectElement).value })}
        >
          {stockAdjustmentReasons.map((reason) => (
            <option key={reason} value={reason}>
              {reason}
            </option>
          ))}
        </select>
      </label>
      <div class="inventory-dialog-actions">
        <button class="btn btn-secondary" onClick={onCancel}>
          Cancel
        </button>
        <button
          id="save-adj-btn"
          class="btn btn-primary"
          disabled={pending.quantity_change === 0 || after < 0}
          onClick={onSave}
        >
          Save Adjustment
        </button>
      </div>
    </Dialog>
  );
}
