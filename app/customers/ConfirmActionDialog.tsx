// The section's own question before a warned save or a deactivation.
import { AlertTriangle } from 'lucide-preact';

interface ConfirmActionDialogProps {
  message: string;
  onConfirm: () => void;
  onClose: () => void;
}

export function ConfirmActionDialog({ message, onConfirm, onClose }: ConfirmActionDialogProps) {
  return (
    <div class="modal-overlay" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div class="modal-content coupon-confirm">
        <h2 class="customer-dialog-title">
          <AlertTriangle size={18} class="coupon-warning" /> Confirm Action
        </h2>
        <p class="coupon-confirm-message">{message}</p>
        <div class="customer-dialog-actions">
          <button class="btn btn-secondary" onClick={onClose}>
            Cancel
          </button>
          <button class="btn btn-danger" onClick={onConfirm}>
            Confirm
          </button>
        </div>
      </div>
    </div>
  );
}
