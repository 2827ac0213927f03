// The label print preferences and the bulk screen's visible queue, kept in localStorage as
// {"state": {...}, "version": 0}.
import { persist } from 'zustand/middleware';
import { createStore } from 'zustand/vanilla';
import { maxLabelQuantity } from './labelQuantity';

export type PrinterTarget = 'BROWSER' | 'SYSTEM' | 'NETWORK';
export type PaperSize = '50x25' | '38x25' | 'A4';
export type LabelToggle = 'showLogo' | 'showMRP' | 'showQR' | 'showShelfLocation';

export const printerTargetLabels: Readonly<Record<PrinterTarget, string>> = {
  BROWSER: 'Browser Print (System Default)',
  SYSTEM: 'System Printer (Native/ZPL)',
  NETWORK: 'Network IP (Socket)',
};

export const paperSizeLabels: Readonly<Record<PaperSize, string>> = {
  '50x25': 'Thermal Roll (50x25mm)',
  '38x25': 'Thermal Roll (38x25mm)',
  A4: 'A4 Sheet (Laser/Inkjet)',
};

export interface LabelQueueItem {
  productId: number;
  name: string;
  barcode: string | null;
  sku: string | null;
  quantity: number;
  selling_price?: number;
  mrp?: number;
}

interface LabelPreferences {
  printerTarget: PrinterTarget;
  paperSize: PaperSize;
  showLogo: boolean;
  showMRP: boolean;
  showQR: boolean;
  showShelfLocation: boolean;
  printQueue: LabelQueueItem[];
}

export interface LabelSettingsState extends LabelPreferences {
  setPrinterTarget(value: PrinterTarget): void;
  setPaperSize(value: PaperSize): void;
  setToggle(key: LabelToggle, value: boolean): void;
  addItemToQueue(item: LabelQueueItem): void;
  removeItemFromQueue(productId: number): void;
  updateItemQuantity(productId: number, quantity: number): void;
  clearQueue(): void;
  // Takes the printed labels off the queue: what was added while they printed stays queued.
  removePrinted(printed: LabelQueueItem[]): void;
}

export const labelSettingsStorageKey = 'tillwick-label-settings';

const defaults: LabelPreferences = {
  printerTarget: 'BROWSER',
  paperSize: '50x25',
  showLogo: true,
  showMRP: true,
  showQR: false,
  showShelfLocation: false,
  printQueue: [],
};

// A stored value of another version is not loaded: the defaults stay, and the store says so.
export function createLabelSettingsStore() {
  return createStore<LabelSettingsState>()(
    persist(
      (set) => ({
        ...defaults,
        setPrinterTarget: (printerTarget) => set({ printerTarget }),
        setPaperSize: (paperSize) => set({ paperSize }),
        setToggle: (key, value) => set({ [key]: value }),
        // A goods receipt queues its units: a print takes at most maxLabelQuantity labels.
        addItemToQueue: (item) =>
          set(({ printQueue }) => ({
            printQueue: printQueue.some((queued) => queued.productId === item.productId)
              ? printQueue.map((queued) =>
                  queued.productId === item.productId
                    ? { ...queued, quantity: Math.min(maxLabelQuantity, queued.quantity + item.quantity) }
                    : queued,
                )
              : [...printQueue, { ...item, quantity: Math.min(maxLabelQuantity, item.quantity) }],
          })),
        removeItemFromQueue: (productId) =>
          set(({ printQueue }) => ({ printQueue: printQueue.filter((item) => item.productId !== productId) })),
        updateItemQuantity: (productId, quantity) =>
          set(({ printQueue }) => ({
            printQueue: printQueue.map((item) =>
              item.productId === productId ? { ...item, quantity: Math.max(1, quantity) } : item,
            ),
          })),
        clearQueue: () => set({ printQueue: [] }),
        removePrinted: (printed) =>
          set(({ printQueue }) => ({
            printQueue: printQueue
              .map((item) => {
                const done = printed.find((one) => one.productId === item.productId)?.quantity ?? 0;
                return { ...item, quantity: item.quantity - done };
              })
              .filter((item) => item.quantity > 0),
          })),
      }),
      {
        name: labelSettingsStorageKey,
        version: 0,
        partialize: ({ printerTarget, paperSize, showLogo, showMRP, showQR, showShelfLocation, printQueue }) => ({
          printerTarget,
          paperSize,
          showLogo,
          showMRP,
          showQR,
          showShelfLocation,
          printQueue,
        }),
      },
    ),
  );
}

export const LabelSettingsStore = createLabelSettingsStore();
