// The inventory screen's purchase orders: the list, a new order, and goods receipts that raise
// stock and send the received products to the label queue.
import { Plus, Truck } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { errorMessage } from '../frame/errorMessage';
import { dateOfStored } from '../frame/localTime';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { LabelSettingsStore } from '../printing/LabelSettingsStore';
import { CreatePurchaseOrderDialog } from './CreatePurchaseOrderDialog';
import { GoodsReceiptDialog, type ReceiptRow } from './GoodsReceiptDialog';
import { type Product, getAllProducts } from './productService';
import {
  type OrderForm,
  type PurchaseOrder,
  type Supplier,
  createPurchaseOrder,
  getPurchaseOrderItems,
  getPurchaseOrders,
  getSuppliers,
  purchaseOrderNumber,
  receivePurchaseOrder,
} from './supplierService';

const emptyOrder: OrderForm = { supplier_id: 0, items: [] };

export function PurchaseOrdersTab() {
  const [, navigate] = useLocation();
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [orders, setOrders] = useState<PurchaseOrder[]>([]);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [products, setProducts] = useState<Product[]>([]);
  const [creating, setCreating] = useState(false);
  const [form, setForm] = useState<OrderForm>(emptyOrder);
  const [receipt, setReceipt] = useState<{ orderId: number; lines: ReceiptRow[] } | null>(null);
  const [approving, setApproving] = useState(false);

  async function load() {
    try {
      setOrders(await getPurchaseOrders());
      const [active, all] = await Promise.all([getSuppliers(), getAllProducts()]);
      setSuppliers(active);
      setProducts(all);
    } catch (error) {
      showToast(errorMessage(error, 'Failed to load purchase data'), 'error');
    }
  }

  useEffect(() => void load(), []);

  async function create() {
    try {
      await createPurchaseOrder(form);
      showToast('Purchase Order created', 'success');
      setCreating(false);
      setForm(emptyOrder);
      await load();
    } catch (error) {
      showToast(errorMessage(error, 'Failed to create PO'), 'error');
    }
  }

  async function openReceipt(order: PurchaseOrder) {
    try {
      const items = await getPurchaseOrderItems(order.id);
      setReceipt({
        orderId: order.id,
        // A line received in full, or beyond, proposes nothing more.
        lines: items.map((item) => ({ ...item, received: Math.max(0, item.quantity - item.received_quantity) })),
      });
    } catch (error) {
      showToast(errorMessage(error, 'Failed to load order items'), 'error');
    }
  }

  async function approve() {
    if (!receipt) return;
    setApproving(true);
    try {
      await receivePurchaseOrder(
        receipt.orderId,
        receipt.lines.map(({ id, received, product_id, purchase_price }) => ({
          id,
          received,
          product_id,
          purchase_price,
        })),
      );
      const received = receipt.lines.filter((line) => line.received > 0);
      for (const line of received) {
        const product = products.find((p) => p.id === line.product_id);
        LabelSettingsStore.getState().addItemToQueue({
          productId: line.product_id,
          name: line.product_name,
          barcode: product?.barcode ?? null,
          sku: product?.short_name ?? null,
          quantity: line.received,
          selling_price: product?.selling_price,
          mrp: product?.mrp,
        });
      }
      showToast('Inventory updated successfully', 'success');
      setReceipt(null);
      if (received.length > 0) navigate('/labels');
      else await load();
    } catch (error) {
      showToast(errorMessage(error, 'Failed to receive items'), 'error');
    } finally {
      setApproving(false);
    }
  }

  return (
    <section class="card">
      <div class="inventory-toolbar">
        <span class="inventory-strong">{orders.length} Purchase Orders found</span>
        <button class="btn btn-primary" onClick={() => setCreating(true)}>
          <Plus size={16} /> New PO
        </button>
      </div>
      <div class="table-wrap">
        <table class="orders-table">
          <thead>
            <tr>
              <th>Order # / Supplier</th>
              <th>Date</th>
              <th>Total Amount</th>
              <th>Status</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {orders.map((order) => (
              <tr key={order.id}>
                <td>
                  <div class="inventory-strong">{purchaseOrderNumber(order.id)}</div>
                  <div class="inventory-muted">{order.supplier_name}</div>
                </td>
                <td>{dateOfStored(order.created_at).toLocaleDateString()}</td>
                <td>{money(order.total_amount)}</td>
                <td>
                  <span class={`inventory-badge order-${order.status.toLowerCase()}`}>{order.status}</span>
                </td>
                <td>
                  {order.status !== 'RECEIVED' && (
                    <button class="btn btn-secondary btn-sm" onClick={() => void openReceipt(order)}>
                      <Truck size={14} /> GRN
                    </button>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {creating && (
        <CreatePurchaseOrderDialog
          form={form}
          suppliers={suppliers}
          products={products}
          money={money}
          onChange={setForm}
          onCreate={() => void create()}
          onClose={() => setCreating(false)}
        />
      )}
      {receipt && (
        <GoodsReceiptDialog
          orderId={receipt.orderId}
          lines={receipt.lines}
          approving={approving}
          onChange={(lines) => setReceipt({ ...receipt, lines })}
          onApprove={() => void approve()}
          onClose={() => setReceipt(null)}
        />
      )}
    </section>
  );
}
