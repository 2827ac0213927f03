// Label print jobs in memory, printed one label every 300 ms through the print module, which is
// loaded on first use.
import { createStore } from 'zustand/vanilla';
import type { BarcodeFormat } from '../catalogue/barcodes';

export interface LabelPrintJob {
  productId: string;
  name: string;
  barcode: string;
  format: BarcodeFormat | string;
  quantity: number;
  selling_price?: number;
  mrp?: number;
}

export interface LabelPrintQueueState {
  queue: LabelPrintJob[];
  isPrinting: boolean;
  enqueue(job: LabelPrintJob): void;
  enqueueBatch(jobs: LabelPrintJob[]): void;
  dequeue(productId: string): void;
  clearQueue(): void;
  // Prints until the queue is empty, jobs queued during the run included; a call during a run
  // answers the running run's promise, which settles once every label is handed over. A failed
  // run (a label not built or not handed over) drops its jobs and passes the error on.
  printAll(): Promise<void>;
  printNext(): Promise<void>;
}

export const labelPauseMs = 300;

const pause = () => new Promise((resolve) => setTimeout(resolve, labelPauseMs));
const loadPrintModule = () => import('./printService').then(({ printService }) => printService);

function printJobOnce(printLabel: (typeof import('./printService'))['printLabel'], job: LabelPrintJob) {
  return printLabel(
    { name: job.name, barcode: job.barcode, selling_price: job.selling_price ?? job.mrp, mrp: job.mrp },
    job.format,
  );
}

export function createLabelPrintQueueStore() {
  let running: Promise<void> | undefined;
  return createStore<LabelPrintQueueState>()((set, get) => {
    const withoutJob = (job: LabelPrintJob) =>
      set(({ queue }) => ({ queue: queue.filter((queued) => queued !== job) }));

    async function run(): Promise<void> {
      set({ isPrinting: true });
      try {
        const { printLabel } = await loadPrintModule();
        // Labels go out 300 ms apart without waiting for the printer; the run ends with the last.
        const handOvers: Promise<boolean>[] = [];
        for (let job = get().queue[0]; job; job = get().queue[0]) {
          for (let copy = 0; copy < job.quantity; copy++) {
            handOvers.push(printJobOnce(printLabel, job));
            await pause();
          }
          withoutJob(job);
        }
        if ((await Promise.all(handOvers)).includes(false)) throw new Error('a label was not printed');
      } catch (error) {
        set({ queue: [] });
        throw error;
      } finally {
        set({ isPrinting: false });
        running = undefined;
      }
    }

    return {
      queue: [],
      isPrinting: false,
      enqueue: (job) => set(({ queue }) => ({ queue: [...queue, job] })),
      enqueueBatch: (jobs) => set(({ queue }) => ({ queue: [...queue, ...jobs] })),
      dequeue: (productId) => set(({ queue }) => ({ queue: queue.filter((job) => job.productId !== productId) })),
      clearQueue: () => set({ queue: [] }),
      printAll() {
        if (running) return running;
        if (get().queue.length === 0) return Promise.resolve();
        running = run();
        return running;
      },
      async printNext() {
        const job = get().queue[0];
        if (get().isPrinting || !job) return;
        set({ isPrinting: true });
        try {
          const handOver = printJobOnce((await loadPrintModule()).printLabel, job);
          withoutJob(job);
          await handOver;
        } finally {
          set({ isPrinting: false });
        }
      },
    };
  });
}

export const LabelPrintQueueStore = createLabelPrintQueueStore();
