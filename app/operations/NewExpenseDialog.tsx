// The " New Expense" dialog: its values belong to the screen, so they outlive a cancel.
import { Wallet } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { plainNumberText } from '../frame/numberText';
import type { ExpenseCategoryChoice } from './expensesService';

export interface NewExpenseValues {
  amount: string;
  category: string;
  description: string;
  paymentMode: string;
}

interface Props {
  values: NewExpenseValues;
  categories: ExpenseCategoryChoice[];
  format: (amount: number) => string;
  onChange: (values: NewExpenseValues) => void;
  onSave: () => void;
  onCancel: () => void;
}

const paymentModes = [
  { value: 'CASH', label: 'CASH' },
  { value: 'UPI', label: 'UPI' },
  { value: 'CARD', label: 'CARD' },
  { value: 'BANK_TRANSFER', label: 'BANK TRANSFER' },
];

export function NewExpenseDialog({ values, categories, format, onChange, onSave, onCancel }: Props) {
  const set = (key: keyof NewExpenseValues) => (event: Event) =>
    onChange({ ...values, [key]: (event.currentTarget as HTMLInputElement | HTMLSelectElement).value });

  return (
    <Dialog label="New Expense" class="card expense-dialog">
      <h2 class="expense-dialog-title">
        <Wallet size={18} /> New Expense
      </h2>
      <form
        noValidate
        class="expense-form"
        onSubmit={(event) => {
          event.preventDefault();
          onSave();
        }}
      >
        <div class="input-group">
          <label class="input-label" for="expense-amount">
            Amount (₹)
          </label>
          <NumberField
            id="expense-amount"
            class="input"
            min={-figureBounds().amount}
            max={figureBounds().amount}
            value={values.amount}
            read={plainNumberText}
            onValue={(amount) => onChange({ ...values, amount })}
          />
        </div>
        <div class="input-group">
          <label class="input-label" for="expense-category">
            Category
          </label>
          <select id="expense-category" class="select" value={values.category} onChange={set('category')}>
            <option value="">Select Category...</option>
            {categories.map((category) => (
              <option key={category.id} value={String(category.id)}>
                {`${category.name} (Budget: ${format(category.limit)})`}
              </option>
            ))}
          </select>
        </div>
        <div class="input-group">
          <label class="input-label" for="expense-description">
            Description
          </label>
          <input
            id="expense-description"
            class="input"
            placeholder="e.g. Electricity Bill"
            value={values.description}
            onInput={set('description')}
          />
        </div>
        <div class="input-group">
          <label class="input-label" for="expense-mode">
            Payment Mode
          </label>
          <select id="expense-mode" class="select" value={values.paymentMode} onChange={set('paymentMode')}>
            {paymentModes.map((mode) => (
              <option key={mode.value} value={mode.value}>
                {mode.label}
              </option>
            ))}
          </select>
        </div>
        <div class="expense-dialog-actions">
          <button type="submit" class="btn btn-primary">
            SAVE EXPENSE
          </button>
          <button type="button" class="btn btn-secondary" onClick={onCancel}>
            CANCEL
          </button>
        </div>
      </form>
    </Dialog>
  );
}
