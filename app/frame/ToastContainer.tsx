// The toast host: shows every toast for 3 s, newest at the bottom; its toasts go with it.
import { useEffect, useState } from 'preact/hooks';
import { type Toast, subscribeToToasts } from './toast';

export const toastLifetimeMs = 3_000;

export function ToastContainer() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const unsubscribe = subscribeToToasts((toast) => {
      setToasts((shown) => [...shown, toast]);
      const timer = setTimeout(() => {
        timers.delete(timer);
        setToasts((shown) => shown.filter((other) => other.id !== toast.id));
      }, toastLifetimeMs);
      timers.add(timer);
    });
    return () => {
      unsubscribe();
      timers.forEach(clearTimeout);
    };
  }, []);
  return (
    <div class="toast-container">
      {toasts.map((toast) => (
        <div key={toast.id} class={`toast ${toast.type}`} role="status">
          {toast.message}
        </div>
      ))}
    </div>
  );
}
