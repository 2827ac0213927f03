// The cart's lines with their price, quantity and discount fields. Every keystroke changes the
// cart at once; for a cashier a lower price or a higher discount first asks the supervisor, and
// until the answer the field shows the line's old value.
import { Printer, X } from 'lucide-preact';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { printLabel } from '../printing/printService';
import { BarcodeView } from '../printing/BarcodeView';
import { SessionStore } from '../staff/SessionStore';
import { isAdministrator } from '../staff/users';
import { type CartLine, CartStore } from './CartStore';
import { ProductThumbnail } from './ProductThumbnail';
import { decimalOf } from './register';

export const printLineLabel = (line: Pick<CartLine, 'product_name' | 'barcode' | 'selling_price' | 'mrp'>) =>
  printLabel({
    name: line.product_name,
    barcode: line.barcode ?? '',
    selling_price: line.selling_price,
    mrp: line.mrp,
  });

type Field = HTMLInputElement;
type EditedField = 'selling_price' | 'quantity' | 'discount';

// A line's number field, named by its line and field so a scan that lands in it can be undone.
function LineField(props: {
  line: CartLine;
  field: EditedField;
  class: string;
  onEdit(line: CartLine, field: Field): void;
}) {
  const { line, field } = props;
  return (
    <input
      class={`input qty-input ${props.class}`}
      type="number"
      data-line={line.product_id}
      data-field={field}
      value={line[field]}
      onInput={(e) => props.onEdit(line, e.currentTarget)}
    />
  );
}

export function CartTable() {
  const { format } = useCurrency();
  const items = useStore(CartStore, (state) => state.items);
  const amounts = useStore(CartStore, (state) => state.getAmounts());
  const user = useStore(SessionStore, (state) => state.user);
  const cart = CartStore.getState();

  // Applies `apply` at once, or after the supervisor agrees when `needsSupervisor`.
  async function guarded(field: Field, shown: number, needsSupervisor: boolean, apply: () => void) {
    if (!needsSupervisor || isAdministrator(user)) {
      apply();
      return;
    }
    field.value = String(shown);
    if (await SessionStore.getState().promptAdmin()) apply();
  }

  function editPrice(line: CartLine, field: Field) {
    const price = decimalOf(field.value);
    void guarded(field, line.selling_price, price < line.selling_price, () =>
      cart.updateSellingPrice(line.product_id, price),
    );
  }
  function editDiscount(line: CartLine, field: Field) {
    const discount = decimalOf(field.value);
    void guarded(field, line.discount, discount > line.discount, () => cart.updateDiscount(line.product_id, discount));
  }
  function editQuantity(line: CartLine, field: Field) {
    const quantity = Number.parseInt(field.value, 10) || 1;
    cart.updateQuantity(line.product_id, Math.min(quantity, line.stock_quantity));
  }

  return (
    <div class="cart-table-wrap">
      <table class="cart-table">
        <thead>
          <tr>
            <th class="cart-thumb-col" />
            <th>Item Details</th>
            <th class="num">Price</th>
            <th class="cart-unit-col" />
            <th class="num cart-field-col">Qty</th>
            <th class="num cart-field-col">Disc</th>
            <th class="num">Total</th>
            <th class="cart-actions-col" />
          </tr>
        </thead>
        <tbody>
          {items.map((line, i) => (
            <tr key={line.product_id} class="cart-line">
              <td>
                <ProductThumbnail imageKey={line.image_key} />
              </td>
              <td>
                <div class="cart-line-name">{line.product_name}</div>
                <div class="cart-line-meta">
                  {line.barcode && (
                    <>
                      <span class="cart-line-barcode" title="Click to print label" onClick={() => printLineLabel(line)}>
                        {line.barcode}
                      </span>
                      {' · '}
                    </>
                  )}
                  Tax: {line.gst_rate}%
                </div>
              </td>
              <td class="num">
                <LineField line={line} field="selling_price" class="cart-price" onEdit={editPrice} />
              </td>
              <td class="cart-unit">₹/pc</td>
              <td class="num">
                <LineField line={line} field="quantity" class="cart-qty" onEdit={editQuantity} />
              </td>
              <td class="num">
                <LineField line={line} field="discount" class="cart-discount" onEdit={editDiscount} />
              </td>
              <td class="num cart-line-total">{format(amounts.lines[i]?.total ?? 0, { legacyDecimals: 0 })}</td>
              <td class="cart-line-actions">
                {line.barcode && (
                  <span class="cart-line-picture" title="Click to print label" onClick={() => printLineLabel(line)}>
                    <BarcodeView value={line.barcode} format={line.barcode_format || 'CODE128'} scale={1} height={8} />
                  </span>
                )}
                <button class="btn btn-ghost btn-icon" title="Print label" onClick={() => printLineLabel(line)}>
                  <Printer size={14} />
                </button>
                <button
                  class="btn btn-ghost btn-icon cart-remove"
                  aria-label="Remove line"
                  onClick={() => cart.removeItem(line.product_id)}
                >
                  <X size={14} />
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
