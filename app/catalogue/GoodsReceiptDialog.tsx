// "GOODS RECEIVED NOTE": the units arriving now and their unit prices, for one order.
import { ClipboardCheck } from 'lucide-preact';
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
    <div class="modal-overlay" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div class="modal-content inventory-dialog receipt-dialog">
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
                    <input
                      class="input receipt-price"
                      type="number"
                      value={line.purchase_price}
                      onInput={(e) =>
                        setLine(index, { purchase_price: unitPriceField((e.currentTarget as HTMLInputElement).value) })
                      }
                    />
                  </td>
                  <td>{line.quantity}</td>
                  <td>{line.received_quantity}</td>
                  <td>
                    <input
                      class="input receipt-now"
                      type="number"
                      value={line.received}
                      onInput={(e) =>
                        setLine(index, { received: receivedQuantityField((e.currentTarget as HTMLInputElement).value) })
                      }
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
      </div>
    </div>
  );
}
