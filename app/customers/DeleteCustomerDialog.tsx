// The question before a customer record is deleted.
import { AlertTriangle } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';

interface DeleteCustomerDialogProps {
  name: string;
  deleting: boolean;
  onConfirm: () => void;
  onClose: () => void;
}

export function DeleteCustomerDialog({ name, deleting, onConfirm, onClose }: DeleteCustomerDialogProps) {
  return (
    <Dialog label="Delete Customer Record?" class="customer-delete-dialog" onOverlayClick={onClose}>
      <div class="customer-delete-icon">
        <AlertTriangle size={24} />
      </div>
      <h2 class="customer-dialog-title">Delete Customer Record?</h2>
      <p class="customer-delete-text">
        Are you sure you want to permanently delete <strong>{name}</strong>'s record? This action cannot be undone.
      </p>
      <div class="customer-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-danger" disabled={deleting} onClick={onConfirm}>
          {deleting ? 'Deleting...' : 'Yes, Delete'}
        </button>
      </div>
    </Dialog>
  );
}
