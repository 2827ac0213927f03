import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLabelPrintQueueStore, type LabelPrintJob } from './LabelPrintQueueStore';
import { createLabelSettingsStore, labelSettingsStorageKey } from './LabelSettingsStore';

const printLabel = vi.hoisted(() => vi.fn());
vi.mock('./printService', () => ({ printService: { printLabel, printReceipt: vi.fn() }, printLabel }));

describe('LabelSettingsStore', () => {
  beforeEach(() => localStorage.clear());

  it('merges a stored state over the defaults and stores every change as {state, version 0}', () => {
    localStorage.setItem(
      labelSettingsStorageKey,
      JSON.stringify({ state: { paperSize: 'A4', showQR: true }, version: 0 }),
    );
    const store = createLabelSettingsStore();
    expect(store.getState()).toMatchObject({ printerTarget: 'BROWSER', paperSize: 'A4', showQR: true, showLogo: true });
    store.getState().setToggle('showLogo', false);
    store.getState().setPrinterTarget('NETWORK');
    expect(JSON.parse(localStorage.getItem(labelSettingsStorageKey)!)).toEqual({
      state: {
        printerTarget: 'NETWORK',
        paperSize: 'A4',
        showLogo: false,
        showMRP: true,
        showQR: true,
        showShelfLocation: false,
        printQueue: [],
      },
      version: 0,
    });
  });

  it('keeps the defaults when the stored version is another', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(
      labelSettingsStorageKey,
      JSON.stringify({ state: { paperSize: 'A4', showQR: true }, version: 1 }),
    );
    expect(createLabelSettingsStore().getState()).toMatchObject({ paperSize: '50x25', showQR: false, printQueue: [] });
    expect(logged).toHaveBeenCalled();
    logged.mockRestore();
  });

  it('adds to a queued product, and keeps every quantity at 1 or more', () => {
    const store = createLabelSettingsStore();
    const item = { productId: 7, name: 'Tea', barcode: null, sku: 'TEA', quantity: 1 };
    store.getState().addItemToQueue(item);
    store.getState().addItemToQueue({ ...item, name: 'Other', quantity: 3 });
    store.getState().addItemToQueue({ ...item, productId: 8 });
    expect(store.getState().printQueue.map(({ productId, name, quantity }) => [productId, name, quantity])).toEqual([
      [7, 'Tea', 4],
      [8, 'Tea', 1],
    ]);
    for (const quantity of [0, -5]) {
      store.getState().updateItemQuantity(7, quantity);
      expect(store.getState().printQueue[0].quantity).toBe(1);
    }
    store.getState().removeItemFromQueue(7);
    expect(store.getState().printQueue.map((queued) => queued.productId)).toEqual([8]);
    // A receipt of more units than one print takes queues the most a print takes.
    store.getState().addItemToQueue({ ...item, productId: 9, quantity: 10_000_000 });
    store.getState().addItemToQueue({ ...item, productId: 8, quantity: 5000 });
    expect(store.getState().printQueue.map((queued) => queued.quantity)).toEqual([999, 999]);
  });

  it('takes off only the printed labels: what was added or raised while they printed stays', () => {
    const store = createLabelSettingsStore();
    const item = { productId: 7, name: 'Tea', barcode: null, sku: 'TEA', quantity: 2 };
    store.getState().addItemToQueue(item);
    store.getState().addItemToQueue({ ...item, productId: 8 });
    const printed = store.getState().printQueue;
    store.getState().addItemToQueue({ ...item, quantity: 3 });
    store.getState().addItemToQueue({ ...item, productId: 9, name: 'Added during the run' });
    store.getState().removePrinted(printed);
    expect(store.getState().printQueue.map(({ productId, quantity }) => [productId, quantity])).toEqual([
      [7, 3],
      [9, 2],
    ]);
  });
});

describe('LabelPrintQueueStore', () => {
  const job = (name: string, quantity = 1, prices: Partial<LabelPrintJob> = {}): LabelPrintJob => ({
    productId: name,
    name,
    barcode: `${name}-1`,
    format: 'CODE128',
    quantity,
    selling_price: 10,
    ...prices,
  });
  const printed = () => printLabel.mock.calls.map(([label]) => label.name);

  beforeEach(() => {
    vi.useFakeTimers();
    printLabel.mockReset();
  });
  afterEach(() => vi.useRealTimers());

  it('prints each copy 300 ms apart, the MRP as the price when there is none, jobs never merged', async () => {
    const store = createLabelPrintQueueStore();
    store.getState().enqueue(job('Tea', 3));
    store.getState().enqueue(job('Salt', 1, { selling_price: undefined, mrp: 40 }));
    store.getState().enqueue(job('Tea', 1));
    const run = store.getState().printAll();
    expect(store.getState().isPrinting).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(printed()).toEqual(['Tea']);
    await vi.advanceTimersByTimeAsync(299);
    expect(printed()).toEqual(['Tea']);
    await vi.advanceTimersByTimeAsync(1);
    expect(printed()).toEqual(['Tea', 'Tea']);
    await vi.advanceTimersByTimeAsync(1500);
    await run;
    expect(printed()).toEqual(['Tea', 'Tea', 'Tea', 'Salt', 'Tea']);
    expect(printLabel.mock.calls[3]).toEqual([
      { name: 'Salt', barcode: 'Salt-1', selling_price: 40, mrp: 40 },
      'CODE128',
    ]);
    expect(store.getState()).toMatchObject({ queue: [], isPrinting: false });
  });

  it('goes on with jobs queued during a run and answers a second call with the same run', async () => {
    const store = createLabelPrintQueueStore();
    store.getState().enqueue(job('Tea', 2));
    const first = store.getState().printAll();
    await vi.advanceTimersByTimeAsync(100);
    store.getState().enqueue(job('Salt'));
    const second = store.getState().printAll();
    expect(second).toBe(first);
    let settled = false;
    void first.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(500); // both Tea labels waited for
    expect(printed()).toEqual(['Tea', 'Tea', 'Salt']);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(300);
    expect(settled).toBe(true);
    expect(store.getState()).toMatchObject({ queue: [], isPrinting: false });
  });

  it("drops the failed run's jobs and passes the error on; the next run starts afresh", async () => {
    const store = createLabelPrintQueueStore();
    printLabel
      .mockImplementationOnce(() => undefined)
      .mockImplementationOnce(() => {
        throw new Error('no canvas');
      });
    store.getState().enqueue(job('Tea', 2));
    store.getState().enqueue(job('Salt'));
    const run = store.getState().printAll();
    const failed = expect(run).rejects.toThrow('no canvas');
    await vi.advanceTimersByTimeAsync(300);
    await failed;
    expect(store.getState()).toMatchObject({ queue: [], isPrinting: false });
    store.getState().enqueue(job('Oil'));
    const next = store.getState().printAll();
    expect(next).not.toBe(run);
    await vi.advanceTimersByTimeAsync(300);
    await next;
    expect(printed()).toEqual(['Tea', 'Tea', 'Oil']);
  });

  it('settles once the last label is handed over; one not handed over fails the run', async () => {
    const answers: ((handed: boolean) => void)[] = [];
    printLabel.mockImplementation(() => new Promise<boolean>((resolve) => answers.push(resolve)));
    const store = createLabelPrintQueueStore();
    store.getState().enqueue(job('Tea', 3));
    let settled = false;
    const run = store.getState().printAll();
    void run.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(900);
    expect(printed()).toEqual(['Tea', 'Tea', 'Tea']);
    answers[0](true);
    answers[1](true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(settled).toBe(false);
    expect(store.getState().isPrinting).toBe(true);
    answers[2](true);
    await run;
    expect(store.getState()).toMatchObject({ queue: [], isPrinting: false });

    store.getState().enqueue(job('Salt', 2));
    const failing = store.getState().printAll();
    const failed = expect(failing).rejects.toThrow('a label was not printed');
    await vi.advanceTimersByTimeAsync(600);
    answers[3](false);
    answers[4](true);
    await failed;
  });

  it('printNext prints the first job once and drops it, and does nothing during a run', async () => {
    const store = createLabelPrintQueueStore();
    store.getState().enqueueBatch([job('Tea', 5), job('Salt')]);
    await store.getState().printNext();
    expect(printed()).toEqual(['Tea']);
    expect(store.getState().queue.map((queued) => queued.name)).toEqual(['Salt']);
    store.getState().enqueue(job('Oil'));
    const run = store.getState().printAll();
    await store.getState().printNext();
    await vi.advanceTimersByTimeAsync(600);
    await run;
    expect(printed()).toEqual(['Tea', 'Salt', 'Oil']);
  });
});
