// "Label Preview": a mock-up of one product's shelf label, printed at once or queued.
import { X } from 'lucide-preact';
import type { BarcodeFormat } from '../catalogue/barcodes';
import { Dialog } from '../frame/Dialog';
import { NumberField } from '../frame/NumberField';
import { useStore } from '../frame/useStore';
import { useCurrency } from '../frame/useCurrency';
import { SettingsStore } from '../database/SettingsStore';
import { labelQuantity, maxLabelQuantity } from './labelQuantity';
import { LabelPrintQueueStore } from './LabelPrintQueueStore';
import { printLabel } from './printService';
import { printedStoreName, setting } from './printSettings';
import './labels.css';

export interface PreviewProduct {
  name: string;
  barcode: string | null;
  category?: string;
  selling_price?: number;
  selling_price_1?: number;
  mrp?: number;
}

interface LabelPreviewModalProps {
  open: boolean;
  onClose: () => void;
  product: PreviewProduct;
  barcodeFormat?: BarcodeFormat | string;
  quantity: number;
  onQuantity: (quantity: number) => void;
}

// Qty is held by the screen that holds the dialog, so it lasts from one opening to the next.
export function LabelPreviewModal({
  open,
  onClose,
  product,
  barcodeFormat = 'CODE128',
  quantity,
  onQuantity,
}: LabelPreviewModalProps) {
  // Drawn anew whenever a setting changes.
  useStore(SettingsStore, (state) => state.settings);
  const { format } = useCurrency();
  if (!open) return null;
  const storeName = printedStoreName();
  const price = product.selling_price || product.selling_price_1 || 0;
  const mrp = product.mrp || 0;
  const showPrice = setting('label_show_price') !== '0';
  const showMrp = setting('label_show_mrp') !== '0' && mrp > price;
  const showCategory = setting('label_show_category') === '1' && product.category;
  const barcode = product.barcode ?? '';
  return (
    <Dialog label="Label Preview" class="label-preview" onOverlayClick={onClose}>
      <div class="label-preview-head">
        <span class="label-preview-title">Label Preview</span>
        <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
          <X size={16} />
        </button>
      </div>
      <div class="label-preview-body">
        <div class="label-mock">
          <div class="label-mock-store">{storeName}</div>
          <div class="label-mock-name">{product.name}</div>
          {showCategory && <div class="label-mock-category">{product.category}</div>}
          <div class="label-mock-bars" />
          <div class="label-mock-code">{barcode}</div>
          {showPrice && (
            <div>
              <span class="label-mock-price">{format(price, { legacyDecimals: 0 })}</span>
              {showMrp && <span class="label-mock-mrp">{format(mrp, { legacyDecimals: 0 })}</span>}
            </div>
          )}
        </div>
        <div class="label-preview-caption">
          {setting('label_width')}mm × {setting('label_height')}mm · {barcodeFormat}
        </div>
        <label class="label-preview-qty">
          Qty:
          <NumberField
            id="label-preview-qty"
            class="input"
            inputMode="numeric"
            min={1}
            max={maxLabelQuantity}
            value={quantity}
            read={labelQuantity}
            onValue={(count) => onQuantity(Math.max(1, count))}
          />
        </label>
        <div class="label-preview-actions">
          <button
            class="btn btn-primary"
            onClick={() =>
              printLabel(
                { name: product.name, barcode, selling_price: price, mrp, category: product.category },
                barcodeFormat,
              )
            }
          >
            Print Now
          </button>
          <button
            class="btn btn-secondary"
            onClick={() => {
              LabelPrintQueueStore.getState().enqueue({
                productId: barcode,
                name: product.name,
                barcode,
                format: barcodeFormat,
                quantity,
                ...(price ? { selling_price: price } : {}),
                ...(mrp ? { mrp } : {}),
              });
              onClose();
            }}
          >
            Add {quantity > 1 ? `${quantity}x ` : ''}to Queue
          </button>
        </div>
      </div>
    </Dialog>
  );
}
