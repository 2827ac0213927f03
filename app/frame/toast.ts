// Outcome messages: every screen reports through `showToast`; each mounted toast host shows them.
export type ToastType = 'success' | 'error' | 'info';

export interface Toast {
  id: number;
  message: string;
  type: ToastType;
}

type ToastReceiver = (toast: Toast) => void;

let lastToastId = 0;
const receivers = new Set<ToastReceiver>();

export function showToast(message: string, type: ToastType = 'info'): void {
  const toast = { id: ++lastToastId, message, type };
  for (const receive of receivers) receive(toast);
}

// Returns the function that unsubscribes the host again.
export function subscribeToToasts(receive: ToastReceiver): () => void {
  receivers.add(receive);
  return () => receivers.delete(receive);
}
