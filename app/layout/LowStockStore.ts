// The stock-alert bell's data: the low-stock list, read at once and then every 30 s while a user
// is signed in. One store and one timer for the page.
import { createStore } from 'zustand/vanilla';
import { type Product, getLowStockProducts } from '../catalogue/productService';

export const lowStockPollMs = 30_000;

export interface LowStockState {
  lowStockCount: number;
  lowStockProducts: Product[];
  polling: boolean;
  // The count before the latest poll, for the badge's pulse.
  prevCount: number;
  startPolling(): void;
  stopPolling(): void;
  pollLowStock(): Promise<void>;
}

export function createLowStockStore(readLowStock: () => Promise<Product[]> = getLowStockProducts) {
  let timer: ReturnType<typeof setInterval> | undefined;
  return createStore<LowStockState>()((set, get) => ({
    lowStockCount: 0,
    lowStockProducts: [],
    polling: false,
    prevCount: 0,
    startPolling() {
      if (get().polling) return;
      set({ polling: true });
      void get().pollLowStock();
      timer = setInterval(() => void get().pollLowStock(), lowStockPollMs);
    },
    stopPolling() {
      clearInterval(timer);
      timer = undefined;
      set({ polling: false });
    },
    async pollLowStock() {
      try {
        const products = await readLowStock();
        set({ lowStockCount: products.length, lowStockProducts: products, prevCount: get().lowStockCount });
      } catch {
        // The bell keeps what it showed; the next poll tries again.
      }
    },
  }));
}

export const LowStockStore = createLowStockStore();

export type StockSeverity = 'critical' | 'warning' | 'low';

export function stockSeverity({ stock_quantity, reorder_point }: Product): StockSeverity {
  if (stock_quantity <= 0) return 'critical';
  return stock_quantity <= reorder_point / 2 ? 'warning' : 'low';
}
