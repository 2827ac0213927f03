// "Bulk Label Print": products collected with quantities in the label queue, printed in one batch.
import { Loader2, Plus, Printer, Search, Trash2 } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { type Product, searchProducts } from '../catalogue/productService';
import { NumberField } from '../frame/NumberField';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { labelQuantity, maxLabelQuantity } from './labelQuantity';
import { LabelPrintQueueStore } from './LabelPrintQueueStore';
import { LabelSettingsStore } from './LabelSettingsStore';
import './labels.css';

const searchDelayMs = 300;

export async function printBatch() {
  const jobs = LabelPrintQueueStore.getState();
  // The visible queue is emptied only after the run: a second press would print it all again.
  if (jobs.isPrinting) return;
  const { printQueue, removePrinted } = LabelSettingsStore.getState();
  const total = printQueue.reduce((sum, item) => sum + item.quantity, 0);
  showToast(`Printing ${total} labels...`, 'info');
  for (const item of printQueue) {
    jobs.enqueue({
      productId: String(item.productId),
      name: item.name,
      barcode: item.barcode ?? '',
      format: 'CODE128',
      quantity: item.quantity,
      selling_price: item.selling_price,
      mrp: item.mrp,
    });
  }
  try {
    await jobs.printAll();
  } catch {
    return; // the visible queue stays for another try
  }
  // Products added during the run wait for the next batch.
  removePrinted(printQueue);
  showToast('Print job completed', 'success');
}

export function BulkLabelPrintPage() {
  const queue = useStore(LabelSettingsStore, (state) => state.printQueue);
  const printing = useStore(LabelPrintQueueStore, (state) => state.isPrinting);
  const [searchText, setSearchText] = useState('');
  const [results, setResults] = useState<Product[]>([]);
  const [loading, setLoading] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => field.current?.focus(), []);

  useEffect(() => {
    if (searchText.trim().length < 2) {
      setResults([]);
      return;
    }
    const timer = setTimeout(async () => {
      setLoading(true);
      setResults(await searchProducts(searchText));
      setLoading(false);
    }, searchDelayMs);
    return () => clearTimeout(timer);
  }, [searchText]);

  function add(product: Product) {
    LabelSettingsStore.getState().addItemToQueue({
      productId: product.id,
      name: product.name,
      barcode: product.barcode,
      sku: product.short_name,
      quantity: 1,
      selling_price: product.selling_price,
      mrp: product.mrp,
    });
    setSearchText('');
    setResults([]);
  }

  const total = queue.reduce((sum, item) => sum + item.quantity, 0);
  const { updateItemQuantity, removeItemFromQueue, clearQueue } = LabelSettingsStore.getState();

  return (
    <main class="page-wrapper">
      <div class="page-header">
        <div>
          <h1 class="page-title">Bulk Label Print</h1>
          <p class="page-subtitle">Queue up products and print barcode labels in bulk</p>
        </div>
      </div>
      <div class="bulk-labels-columns">
        <section class="glass-card card-lg bulk-labels-find">
          <h2 class="bulk-labels-heading">
            <Search size={16} /> Find Products
          </h2>
          <input
            ref={field}
            id="label-search"
            class="input"
            placeholder="Search by name, barcode or SKU..."
            value={searchText}
            onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
          />
          {loading ? (
            <div class="bulk-labels-empty">
              <Loader2 size={20} class="spin" />
            </div>
          ) : results.length > 0 ? (
            results.map((product) => (
              <button key={product.id} class="dropdown-item bulk-labels-result" onClick={() => add(product)}>
                <span>
                  <div class="bulk-labels-name">{product.name}</div>
                  <div class="bulk-labels-sub">{product.barcode || product.short_name || 'No barcode'}</div>
                </span>
                <Plus size={14} />
              </button>
            ))
          ) : (
            searchText.trim().length >= 2 && <p class="bulk-labels-sub">No products found for "{searchText}"</p>
          )}
        </section>

        <section class="glass-card card-lg bulk-labels-queue">
          <h2 class="bulk-labels-heading">
            <Printer size={16} /> Active Print Queue <span class="badge badge-blue">{queue.length} Products</span>
          </h2>
          {queue.length === 0 ? (
            <div class="bulk-labels-empty">
              <Printer size={40} />
              <div>Queue is empty</div>
              <div class="bulk-labels-sub">Search and add products to start printing</div>
            </div>
          ) : (
            <div class="table-wrap">
              <table class="table bulk-labels-table">
                <thead>
                  <tr>
                    <th>Product</th>
                    <th>Quantity</th>
                    <th>Actions</th>
                  </tr>
                </thead>
                <tbody>
                  {queue.map((item) => (
                    <tr key={item.productId}>
                      <td>
                        <div class="bulk-labels-queue-name">{item.name}</div>
                        <div class="bulk-labels-sub">{item.barcode || item.sku || 'N/A'}</div>
                      </td>
                      <td>
                        <NumberField
                          class="input input-sm text-center bulk-labels-qty"
                          inputMode="numeric"
                          min={1}
                          max={maxLabelQuantity}
                          value={item.quantity}
                          read={labelQuantity}
                          onValue={(count) => updateItemQuantity(item.productId, count)}
                        />
                      </td>
                      <td>
                        <button
                          class="btn btn-ghost btn-icon bulk-labels-remove"
                          title="Remove"
                          onClick={() => removeItemFromQueue(item.productId)}
                        >
                          <Trash2 size={14} />
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
          <div class="bulk-labels-footer">
            <button class="btn btn-secondary" disabled={queue.length === 0} onClick={clearQueue}>
              Clear Queue
            </button>
            <button class="btn btn-primary" disabled={queue.length === 0 || printing} onClick={() => void printBatch()}>
              <Printer size={14} /> Print Batch ({total} labels)
            </button>
          </div>
        </section>
      </div>
    </main>
  );
}
