// The cart's lines with their price, quantity and discount fields. A quantity, and an
// administrator's price or discount, changes the cart at every key. A cashier's price or discount
// is held in its field until Enter or until the field is left, and a lower price or a higher
// discount then asks the supervisor once; until the answer the line keeps its old value.
import { Printer, X } from 'lucide-preact';
import { useEffect, useRef } from 'preact/hooks';
import { NumberField } from '../frame/NumberField';
import { decimalOf, wholeNumberIn } from '../frame/numberText';
import { useCurrency } from '../frame/useCurrency';
import { useStore } from '../frame/useStore';
import { printLabel } from '../printing/printService';
import { BarcodeView } from '../printing/BarcodeView';
import { SessionStore } from '../staff/SessionStore';
import { isAdministrator } from '../staff/users';
import { type CartLine, CartStore, type EditedLineField } from './CartStore';
import { ProductThumbnail } from './ProductThumbnail';

export const printLineLabel = (line: Pick<CartLine, 'product_name' | 'barcode' | 'selling_price' | 'mrp'>) =>
  printLabel({
    name: line.product_name,
    barcode: line.barcode ?? '',
    selling_price: line.selling_price,
    mrp: line.mrp,
  });

type EditedField = 'selling_price' | 'quantity' | 'discount';

const lineOf = (productId: number) => CartStore.getState().items.find((line) => line.product_id === productId);

// Applies `apply` at once, or once the supervisor agrees when a cashier `needsSupervisor`: then
// the answer comes back, and the field shows the line as it stands until it is given.
function supervised(needsSupervisor: boolean, apply: () => void): Promise<void> | undefined {
  if (!needsSupervisor || isAdministrator(SessionStore.getState().user)) {
    apply();
    return undefined;
  }
  const answered = SessionStore.getState()
    .promptAdmin()
    .then((authorised) => {
      if (authorised) apply();
    });
  CartStore.getState().superviseEdit(answered);
  return answered;
}

// Held edits are compared with the line as it stood before the edit began, which is the line
// as it stands now: nothing of the edit reached it yet.
const editPrice = (productId: number, price: number) =>
  supervised(price < (lineOf(productId)?.selling_price ?? price), () =>
    CartStore.getState().updateSellingPrice(productId, price),
  );
const editDiscount = (productId: number, discount: number) =>
  supervised(discount > (lineOf(productId)?.discount ?? discount), () =>
    CartStore.getState().updateDiscount(productId, discount),
  );
function editQuantity(productId: number, quantity: number) {
  const line = lineOf(productId);
  if (line) CartStore.getState().updateQuantity(productId, Math.min(quantity, line.stock_quantity));
}

// Not a number, or 0, reads as 1. The stock's ceiling is left to the edit, so that a clamped
// quantity replaces the typed one in the field.
const wholeQuantity = (text: string) => wholeNumberIn(text) || 1;

// A line's number field. While it has the focus the cart knows it as the line field being
// edited, so that a scan landing in it can be undone and Ctrl+S can have its held edit handed over.
function LineField(props: {
  line: CartLine;
  field: EditedField;
  class: string;
  read(text: string): number;
  edit(productId: number, value: number): void | Promise<unknown>;
  hold?: boolean;
}) {
  const { line, field } = props;
  const editing = useRef<EditedLineField>();
  const stopEditing = () => {
    if (editing.current) CartStore.getState().stopEditing(editing.current);
    editing.current = undefined;
  };
  useEffect(() => stopEditing, []);
  return (
    <NumberField
      class={`input qty-input ${props.class}`}
      inputMode={field === 'quantity' ? 'numeric' : 'decimal'}
      value={line[field]}
      read={props.read}
      holdUntilDone={props.hold}
      onValue={(value) => props.edit(line.product_id, value)}
      onFocus={(event) => {
        const input = event.currentTarget;
        editing.current = { productId: line.product_id, handOver: () => input.blur() };
        CartStore.getState().startEditing(editing.current);
      }}
      onBlur={stopEditing}
    />
  );
}

export function CartTable() {
  const { format } = useCurrency();
  const items = useStore(CartStore, (state) => state.items);
  const amounts = useStore(CartStore, (state) => state.getAmounts());
  const user = useStore(SessionStore, (state) => state.user);
  const cart = CartStore.getState();
  const holdEdits = !isAdministrator(user);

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
                <LineField
                  line={line}
                  field="selling_price"
                  class="cart-price"
                  read={decimalOf}
                  edit={editPrice}
                  hold={holdEdits}
                />
              </td>
              <td class="cart-unit">₹/pc</td>
              <td class="num">
                <LineField line={line} field="quantity" class="cart-qty" read={wholeQuantity} edit={editQuantity} />
              </td>
              <td class="num">
                <LineField
                  line={line}
                  field="discount"
                  class="cart-discount"
                  read={decimalOf}
                  edit={editDiscount}
                  hold={holdEdits}
                />
              </td>
              <td class="num cart-line-total">{format(amounts.lines[i]?.total ?? 0, { legacyDecimals: 0 })}</td>
              <td class="cart-line-actions">
                <div class="cart-line-action-row">
                  {line.barcode && (
                    <span class="cart-line-picture" title="Click to print label" onClick={() => printLineLabel(line)}>
                      <BarcodeView
                        value={line.barcode}
                        format={line.barcode_format || 'CODE128'}
                        scale={1}
                        height={8}
                        showText={false}
                      />
                    </span>
                  )}
                  <div class="cart-line-buttons">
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
                  </div>
                </div>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
