// The section's own question before a warned save or a deactivation.
import { AlertTriangle } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';

interface ConfirmActionDialogProps {
  message: string;
  onConfirm: () => void;
  onClose: () => void;
}

export function ConfirmActionDialog({ message, onConfirm, onClose }: ConfirmActionDialogProps) {
  return (
    <Dialog label="Confirm Action" class="coupon-confirm" onOverlayClick={onClose}>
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
    </Dialog>
  );
}
