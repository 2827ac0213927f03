// "GOODS RECEIVED NOTE": the units arriving now and their unit prices, for one order.
import { ClipboardCheck } from 'lucide-preact';
import { Dialog } from '../frame/Dialog';
import { figureBounds } from '../frame/figureBounds';
import { NumberField } from '../frame/NumberField';
import { purchaseOrderNumber, type PurchaseOrderItem } from './supplierService';
import { receivedQuantityField, unitPriceField } from './purchaseForm';

export type ReceiptRow = PurchaseOrderItem & { received: number };

interface GoodsReceiptDialogProps {
  orderId: number;
  lines: ReceiptRow[];
  approving: boolean;
  onChange: (lines: ReceiptRow[]) => void;
  onApprove: () => void;
  onClose: () => void;
}

export function GoodsReceiptDialog({
  orderId,
  lines,
  approving,
  onChange,
  onApprove,
  onClose,
}: GoodsReceiptDialogProps) {
  const setLine = (index: number, fields: Partial<ReceiptRow>) =>
    onChange(lines.map((line, i) => (i === index ? { ...line, ...fields } : line)));
  return (
    <Dialog label="Goods Received Note" class="inventory-dialog receipt-dialog" onOverlayClick={onClose}>
      <div class="stat-label">GOODS RECEIVED NOTE</div>
      <h2 class="inventory-dialog-title">Order {purchaseOrderNumber(orderId)}</h2>
      <div class="table-wrap">
        <table class="receipt-table">
          <thead>
            <tr>
              <th>Product</th>
              <th>Unit Price</th>
              <th>Ordered</th>
              <th>Received</th>
              <th>Now Receiving</th>
            </tr>
          </thead>
          <tbody>
            {lines.map((line, index) => (
              <tr key={line.id}>
                <td class="inventory-strong">{line.product_name}</td>
                <td>
                  <NumberField
                    class="input receipt-price"
                    aria-label="Unit price"
                    min={0}
                    max={figureBounds().amount}
                    value={line.purchase_price}
                    read={unitPriceField}
                    onValue={(purchase_price) => setLine(index, { purchase_price })}
                  />
                </td>
                <td>{line.quantity}</td>
                <td>{line.received_quantity}</td>
                <td>
                  <NumberField
                    class="input receipt-now"
                    inputMode="numeric"
                    aria-label="Now receiving"
                    min={0}
                    max={figureBounds().quantity}
                    value={line.received}
                    read={receivedQuantityField}
                    onValue={(received) => setLine(index, { received })}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div class="inventory-dialog-actions">
        <button class="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button class="btn btn-primary" disabled={approving} onClick={onApprove}>
          <ClipboardCheck size={14} /> Approve &amp; Update Stock
        </button>
      </div>
    </Dialog>
  );
}
