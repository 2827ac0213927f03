// "Inventory Hub": the catalogue's items, suppliers, purchases and dead stock.
import { Edit2, Grid, List, Package, Plus, Search, Trash2 } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { Dialog } from '../frame/Dialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { LazyRowsSentinel } from '../frame/LazyRowsSentinel';
import { useLazyRows } from '../frame/useLazyRows';
import { BarcodeView } from '../printing/BarcodeView';
import { LabelPreviewModal } from '../printing/LabelPreviewModal';
import { generateBarcode } from './barcodes';
import { getDeadStock } from './deadStockService';
import { DeadStockTab } from './DeadStockTab';
import { InventoryThumbnail } from './InventoryThumbnail';
import { PurchaseOrdersTab } from './PurchaseOrdersTab';
import { emptyProductForm, type ProductFormRecord, productFormRefusal, unusualPriceLimit } from './productForm';
import { ProductFormDialog } from './ProductFormDialog';
import {
  type Product,
  adjustStock,
  createProduct,
  deleteProduct,
  getAllProducts,
  getProductCategories,
  updateProduct,
  checkProductFigures,
} from './productService';
import { noAdjustment, type PendingAdjustment, StockAdjustmentDialog } from './StockAdjustmentDialog';
import { SuppliersTab } from './SuppliersTab';
import { type Supplier, getSuppliers } from './supplierService';
import './inventory.css';
import './deadStock.css';

type InventoryTab = 'products' | 'suppliers' | 'orders' | 'deadstock';
const tabs: [InventoryTab, string][] = [
  ['products', 'Items'],
  ['suppliers', 'Suppliers'],
  ['orders', 'Purchases'],
  ['deadstock', 'Dead Stock'],
];

// The Items tab's filter: a category exactly, then the text in the name, barcode or brand.
export function filterProducts(products: readonly Product[], searchText: string, category: string): Product[] {
  const needle = searchText.toLowerCase();
  return products.filter(
    (p) =>
      (!category || p.category === category) &&
      (!needle || [p.name, p.barcode ?? '', p.brand ?? ''].some((text) => text.toLowerCase().includes(needle))),
  );
}

export function InventoryPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [tab, setTab] = useState<InventoryTab>('products');
  const [products, setProducts] = useState<Product[]>([]);
  const [categories, setCategories] = useState<string[]>([]);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [deadStock, setDeadStock] = useState<Product[]>([]);
  const [searchText, setSearchText] = useState('');
  const [category, setCategory] = useState('');
  const [view, setView] = useState<'list' | 'gallery'>('list');
  const [form, setForm] = useState<ProductFormRecord | null>(null);
  const [editing, setEditing] = useState<Product | undefined>();
  const [barcodeFormat, setBarcodeFormat] = useState('CODE128');
  const [deleting, setDeleting] = useState<Product | null>(null);
  const [adjusting, setAdjusting] = useState<Product | null>(null);
  const [pending, setPending] = useState<PendingAdjustment>(noAdjustment);
  const [previewOpen, setPreviewOpen] = useState(false);
  const [previewQuantity, setPreviewQuantity] = useState(1);

  // The items show as soon as they are read; the other lists follow.
  async function load() {
    setProducts(await getAllProducts());
    await new Promise((resolve) => setTimeout(resolve, 0));
    setCategories(await getProductCategories());
    setSuppliers(await getSuppliers());
    setDeadStock(await getDeadStock());
  }

  useEffect(() => void load(), []);

  const shown = filterProducts(products, searchText, category);
  const { visible, hasMore, sentinel } = useLazyRows(shown);

  function openNew() {
    setEditing(undefined);
    setBarcodeFormat('CODE128');
    setForm({ ...emptyProductForm, barcode: generateBarcode('CODE128') });
  }

  function openEdit(product: Product) {
    setEditing(product);
    setBarcodeFormat(product.barcode_format || 'CODE128');
    setForm({ ...product });
  }

  function chooseFormat(next: string) {
    setBarcodeFormat(next);
    if (form && !editing) setForm({ ...form, barcode: generateBarcode(next) });
  }

  // The picture upload still running, if any: Save Product waits for it.
  const runningUpload = useRef<Promise<string | undefined> | null>(null);
  const savingProduct = useRef(false);
  function uploadStarted(upload: Promise<string | undefined>) {
    runningUpload.current = upload;
    void upload.finally(() => {
      if (runningUpload.current === upload) runningUpload.current = null;
    });
  }

  // An upload ends after what was typed meanwhile: the key goes into the form as it stands now.
  async function picture(key: string) {
    setForm((current) => current && { ...current, image_key: key });
    if (editing) {
      setEditing((current) => current && { ...current, image_key: key });
      await load();
    }
  }

  async function save() {
    if (!form || savingProduct.current) return;
    savingProduct.current = true;
    try {
      // A product is never stored without the picture chosen for it.
      const uploadedKey = await runningUpload.current;
      await saveForm(uploadedKey ? { ...form, image_key: uploadedKey } : form);
    } finally {
      savingProduct.current = false;
    }
  }

  async function saveForm(chosen: ProductFormRecord) {
    const refusal = productFormRefusal(chosen, barcodeFormat, editing);
    if (refusal) {
      showToast(refusal, 'error');
      return;
    }
    const record = { ...chosen, barcode_format: barcodeFormat };
    const { id: _id, created_at: _created, updated_at: _updated, ...fields } = record as Product;
    try {
      // A price beyond what the core stores is refused before the question whether it is meant.
      checkProductFigures(editing?.id ?? 0, fields);
    } catch (error) {
      showToast(`Failed to save product: ${errorMessage(error)}`, 'error');
      return;
    }
    if (chosen.selling_price > unusualPriceLimit) {
      const question = `₹${chosen.selling_price.toLocaleString()} is unusually high for a unit price. Save anyway?`;
      if (!(await confirmDialog(question, 'Confirm price'))) return;
    }
    try {
      if (editing) {
        await updateProduct(editing.id, fields);
        showToast('Product updated successfully', 'success');
      } else {
        await createProduct(record);
        showToast('Product added to inventory', 'success');
      }
      setForm(null);
      await load();
    } catch (error) {
      showToast(`Failed to save product: ${errorMessage(error)}`, 'error');
    }
  }

  async function confirmDelete() {
    if (!deleting) return;
    try {
      await deleteProduct(deleting.id);
      showToast('Product removed', 'info');
      setDeleting(null);
      await load();
    } catch {
      // The question stays open.
    }
  }

  async function saveAdjustment() {
    if (!adjusting) return;
    if (pending.quantity_change === 0) {
      showToast('Quantity change cannot be zero', 'error');
      return;
    }
    try {
      await adjustStock({ product_id: adjusting.id, ...pending });
      showToast('Stock adjusted successfully', 'success');
      setAdjusting(null);
      setPending(noAdjustment);
      await load();
    } catch (error) {
      showToast(errorMessage(error, 'Adjustment failed'), 'error');
    }
  }

  const stockClass = (p: Product) => (p.stock_quantity <= p.reorder_point ? 'stock-low' : 'stock-fine');
  const actions = (product: Product, withDelete: boolean) => (
    <>
      <button class="btn btn-ghost btn-icon" title="Adjust Stock" onClick={() => setAdjusting(product)}>
        <Package size={14} />
      </button>
      <button class="btn btn-ghost btn-icon" title="Edit" onClick={() => openEdit(product)}>
        <Edit2 size={14} />
      </button>
      {withDelete && (
        <button class="btn btn-ghost btn-icon inventory-danger" title="Delete" onClick={() => setDeleting(product)}>
          <Trash2 size={14} />
        </button>
      )}
    </>
  );

  return (
    <main class="page-wrapper inventory-page">
      <div class="page-header">
        <div>
          <h1 class="page-title">Inventory Hub</h1>
          <p class="page-subtitle">Multi-module stock and procurement management</p>
        </div>
        <div class="segmented-control">
          {tabs.map(([id, label]) => (
            <button key={id} class={`segmented-item ${tab === id ? 'active' : ''}`} onClick={() => setTab(id)}>
              {label}
            </button>
          ))}
        </div>
      </div>

      {tab === 'products' && (
        <>
          <section class="card inventory-toolbar">
            <div class="inventory-search">
              <span class="inventory-search-icon">
                <Search size={16} />
              </span>
              <input
                id="inventory-search"
                class="input"
                placeholder="Search inventory..."
                value={searchText}
                onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
              />
            </div>
            <select
              id="inventory-category"
              class="select inventory-category"
              value={category}
              onChange={(e) => setCategory((e.currentTarget as HTMLSelectElement).value)}
            >
              <option value="">All Categories</option>
              {categories.map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
            </select>
            <button
              class="btn btn-secondary btn-icon"
              title={view === 'list' ? 'Gallery View' : 'List View'}
              onClick={() => setView(view === 'list' ? 'gallery' : 'list')}
            >
              {view === 'list' ? <Grid size={16} /> : <List size={16} />}
            </button>
            <button class="btn btn-primary" onClick={openNew}>
              <Plus size={16} /> New Item
            </button>
          </section>

          {view === 'list' ? (
            <section class="card">
              <div class="table-wrap">
                <table class="inventory-table">
                  <thead>
                    <tr>
                      <th>Image</th>
                      <th>Product Name &amp; Brand</th>
                      <th>Category</th>
                      <th>Price</th>
                      <th>Stock</th>
                      <th>Actions</th>
                    </tr>
                  </thead>
                  <tbody>
                    {visible.map((product) => (
                      <tr key={product.id}>
                        <td>
                          <div class="inventory-image-cell">
                            {product.image_key ? (
                              <InventoryThumbnail imageKey={product.image_key} />
                            ) : (
                              <Package size={24} class="inventory-no-picture" />
                            )}
                          </div>
                        </td>
                        <td>
                          <div class="inventory-name-cell">
                            <div>
                              <div class="inventory-strong inventory-product-name">{product.name}</div>
                              <div class="inventory-muted">
                                {product.brand || 'No Brand'} • SKU: {product.barcode}
                              </div>
                            </div>
                            {product.barcode && (
                              <BarcodeView
                                value={product.barcode}
                                format={product.barcode_format || 'CODE128'}
                                scale={1}
                                height={8}
                              />
                            )}
                          </div>
                        </td>
                        <td>
                          <span class="inventory-badge">{product.category}</span>
                        </td>
                        <td class="inventory-right">{money(product.selling_price)}</td>
                        <td class={`inventory-strong ${stockClass(product)}`}>{product.stock_quantity}</td>
                        <td>{actions(product, true)}</td>
                      </tr>
                    ))}
                    {hasMore && (
                      <LazyRowsSentinel sentinel={sentinel} columns={6} class="inventory-empty">
                        Loading...
                      </LazyRowsSentinel>
                    )}
                  </tbody>
                </table>
              </div>
            </section>
          ) : (
            <div class="inventory-gallery">
              {visible.map((product) => (
                <div key={product.id} class="inventory-gallery-card">
                  <div class="inventory-gallery-img">
                    {product.image_key ? (
                      <InventoryThumbnail imageKey={product.image_key} />
                    ) : (
                      <Package size={40} class="inventory-no-picture" />
                    )}
                  </div>
                  <div class="inventory-gallery-body">
                    <div class="inventory-gallery-name">{product.name}</div>
                    <div class="inventory-gallery-meta">{[product.brand, product.category].join(' • ')}</div>
                    <div class="inventory-gallery-price">{money(product.selling_price)}</div>
                    <div class={stockClass(product)}>{product.stock_quantity} in stock</div>
                    <div>
                      <button class="btn btn-secondary btn-sm" onClick={() => setAdjusting(product)}>
                        Adjust Stock
                      </button>
                      <button class="btn btn-ghost btn-icon" title="Edit" onClick={() => openEdit(product)}>
                        <Edit2 size={14} />
                      </button>
                    </div>
                  </div>
                </div>
              ))}
              {hasMore && <LazyRowsSentinel sentinel={sentinel} class="inventory-empty" />}
            </div>
          )}
        </>
      )}
      {tab === 'suppliers' && <SuppliersTab />}
      {tab === 'orders' && <PurchaseOrdersTab />}
      {tab === 'deadstock' && <DeadStockTab products={deadStock} money={money} />}

      {form && (
        <ProductFormDialog
          form={form}
          format={barcodeFormat}
          suppliers={suppliers}
          onChange={setForm}
          onFormat={chooseFormat}
          onPicture={(key) => void picture(key)}
          onUploadStarted={uploadStarted}
          onLabels={() => setPreviewOpen(true)}
          onSave={() => void save()}
          onClose={() => setForm(null)}
        />
      )}
      {form && (
        <LabelPreviewModal
          open={previewOpen}
          onClose={() => setPreviewOpen(false)}
          product={form}
          barcodeFormat={barcodeFormat}
          quantity={previewQuantity}
          onQuantity={setPreviewQuantity}
        />
      )}
      {deleting && (
        <Dialog
          label="Delete Product"
          class="inventory-dialog"
          onEscape={() => setDeleting(null)}
          onOverlayClick={() => setDeleting(null)}
        >
          <h2 class="inventory-dialog-title">Delete Product</h2>
          <p>
            Are you sure you want to delete <strong>"{deleting.name}"</strong>? This action cannot be undone.
          </p>
          <div class="inventory-dialog-actions">
            <button class="btn btn-secondary" onClick={() => setDeleting(null)}>
              Cancel
            </button>
            <button class="btn btn-danger" onClick={() => void confirmDelete()}>
              Delete
            </button>
          </div>
        </Dialog>
      )}
      {adjusting && (
        <StockAdjustmentDialog
          product={adjusting}
          pending={pending}
          onChange={setPending}
          onSave={() => void saveAdjustment()}
          onCancel={() => {
            setAdjusting(null);
            setPending(noAdjustment);
          }}
          onDismiss={() => setAdjusting(null)}
        />
      )}
    </main>
  );
}
