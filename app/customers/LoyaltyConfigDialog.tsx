// The loyalty screen's dialogs that change the tier thresholds or the point value.
import { useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import { errorMessage } from '../frame/errorMessage';
import { NumberField } from '../frame/NumberField';
import { plainNumberText } from '../frame/numberText';
import { type LoyaltyConfig, updateLoyaltyConfig } from './loyaltyService';
import { pointValue } from './pointValue';

export type LoyaltyConfigChoice = 'tiers' | 'redeem';
const dialogTitles: Record<LoyaltyConfigChoice, string> = { tiers: 'Tier Thresholds', redeem: 'Point Value' };

const defaultThresholds = { silver_threshold: 25000, gold_threshold: 50000, platinum_threshold: 100000 };
const thresholdFields = [
  ['silver_threshold', 'Silver Threshold (₹)', 'Spend required for Silver status'],
  ['gold_threshold', 'Gold Threshold (₹)', 'Spend required for Gold status'],
  ['platinum_threshold', 'Platinum Threshold (₹)', 'Spend required for Platinum status'],
] as const;
const pointValueFields = [['rupees_per_point', 'Rupees per Point', 'How much 1 loyalty point is worth']] as const;

const openingValues = (which: LoyaltyConfigChoice, config: LoyaltyConfig | null): Record<string, string> =>
  which === 'tiers'
    ? Object.fromEntries(thresholdFields.map(([key]) => [key, String(config?.[key] || defaultThresholds[key])]))
    : { rupees_per_point: String(pointValue(config)) };

interface LoyaltyConfigDialogProps {
  which: LoyaltyConfigChoice;
  config: LoyaltyConfig | null;
  onClose(): void;
  // Reads the screen again once the values are stored, before the dialog closes.
  onSaved(): Promise<void>;
}

export function LoyaltyConfigDialog({ which, config, onClose, onSaved }: LoyaltyConfigDialogProps) {
  const [values, setValues] = useState(() => openingValues(which, config));
  const [refusal, setRefusal] = useState('');

  async function apply() {
    try {
      await updateLoyaltyConfig(values);
      await onSaved();
      onClose();
    } catch (error) {
      console.error('Error updating loyalty config:', error);
      setRefusal(errorMessage(error));
    }
  }

  return (
    <Dialog
      label={`Configure ${dialogTitles[which]}`}
      overlayClass="modal-overlay-loyalty"
      class="modal-content-loyalty"
      onOverlayClick={onClose}
    >
      <div class="loyalty-card-head">
        <h2>Configure {dialogTitles[which]}</h2>
        <button class="btn-close-loyalty" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      {(which === 'tiers' ? thresholdFields : pointValueFields).map(([key, label, help]) => (
        <label key={key} class="input-group-loyalty">
          <span>{label}</span>
          <NumberField
            id={`loyalty-${key}`}
            step={which === 'redeem' ? 0.25 : undefined}
            value={values[key]}
            read={plainNumberText}
            onValue={(text) => setValues({ ...values, [key]: text })}
          />
          <small>{help}</small>
        </label>
      ))}
      {refusal && <p class="loyalty-refusal">{refusal}</p>}
      <div class="loyalty-dialog-actions">
        <button class="btn-secondary-loyalty" onClick={onClose}>
          Cancel Action
        </button>
        <button class="btn-primary-loyalty" onClick={() => void apply()}>
          Apply Changes
        </button>
      </div>
    </Dialog>
  );
}
