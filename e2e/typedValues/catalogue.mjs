// Rows of the typed-values table for the catalogue screens. Each row makes its own product (and
// supplier and order) through the screens, typed key by key, named after the row.
import { habits, storedValue, typeInto } from '../typing.mjs';

const replace = (text) => ['Control+A', text];

// Waits for the toast `text` that `action` brings up (older toasts may still be showing).
async function expectToast(tab, text, action) {
  await tab.evaluate(() => document.querySelectorAll('.toast').forEach((toast) => (toast.dataset.seen = '1')));
  await action();
  await tab.locator('.toast:not([data-seen])', { hasText: text }).waitFor();
}

async function openInventory(tab, section) {
  await tab.locator('.nav-item', { hasText: 'Inventory' }).click();
  await tab.waitForSelector('.inventory-page');
  await tab.locator('.segmented-item', { hasText: section }).click();
}

// A new product called `name`, selling at 10 unless `fields` (selector → keys) say otherwise.
async function addProduct(tab, name, fields = {}) {
  await openInventory(tab, 'Items');
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), [name]);
  for (const [selector, keys] of Object.entries({ '#product-selling-price': replace('10'), ...fields }))
    await typeInto(tab.locator(selector), keys);
  await expectToast(tab, 'Product added to inventory', () => tab.getByRole('button', { name: 'Save Product' }).click());
}

const productRow = (screen, field, selector, column, keys, expected, habit = '') => {
  const name = `Typed ${field}${habit && ` ${habit}`}`;
  return {
    screen,
    field,
    keys,
    expected,
    type: (tab, typed) => addProduct(tab, name, { [selector]: typed }),
    stored: (tab, value) => storedValue(tab, `SELECT ${column} FROM products WHERE name = '${name}'`, value),
  };
};

// The habits on a price field showing 0 (its step 0.01): `row(habit, keys, expected)`.
const priceHabits = (row, arrowsUp = '0.02') => [
  row('grouped', habits.grouped(), '1250.0'),
  row('lakh', habits.lakh, '100000.0'),
  row('tabbed', habits.tabOver('25'), '25.0'),
  row('dragged', habits.dragOver('30'), '30.0'),
  row('arrows', habits.arrowsUp, arrowsUp),
  row('no number', habits.nonNumber(), '0.0'),
];

const adjustmentRow = (name, keys, expected) => ({
  screen: 'stock adjustment',
  field: 'quantity change',
  keys,
  expected,
  async type(tab, typed) {
    await addProduct(tab, name);
    await typeInto(tab.locator('#inventory-search'), replace(name));
    await tab.locator('.inventory-table tr', { hasText: name }).getByTitle('Adjust Stock').click();
    await typeInto(tab.locator('#adj-qty-input'), typed);
    await expectToast(tab, 'Stock adjusted successfully', () => tab.click('#save-adj-btn'));
  },
  stored: (tab, value) =>
    storedValue(
      tab,
      "SELECT a.quantity_change || ' (stock ' || p.stock_quantity || ')' FROM stock_adjustments a " +
        `JOIN products p ON p.id = a.product_id WHERE p.name = '${name}'`,
      value,
    ),
});

// A product `name`, a supplier for it and an order of it whose line gets `line` (selector → keys).
async function orderProduct(tab, name, phone, line = {}) {
  await addProduct(tab, name);
  await openInventory(tab, 'Suppliers');
  await tab.getByRole('button', { name: 'New Supplier' }).click();
  await typeInto(tab.locator('#supplier-name'), [`${name} Supplies`]);
  await typeInto(tab.locator('#supplier-contact'), ['Ravi']);
  await typeInto(tab.locator('#supplier-phone'), [phone]);
  await expectToast(tab, 'Supplier added', () => tab.getByRole('button', { name: 'Save Supplier' }).click());

  await openInventory(tab, 'Purchases');
  await tab.getByRole('button', { name: 'New PO' }).click();
  await tab.selectOption('#po-supplier', { label: `${name} Supplies (Ravi)` });
  await typeInto(tab.locator('#po-product-search'), [name]);
  await tab.locator('.purchase-found', { hasText: name }).click();
  for (const [selector, keys] of Object.entries(line)) await typeInto(tab.locator(`.purchase-line ${selector}`), keys);
  await expectToast(tab, 'Purchase Order created', () => tab.getByRole('button', { name: 'Create Order' }).click());
}

let phones = 9811100010;
const orderLineRow = (field, selector, column, phone, keys, expected, habit = '') => {
  const name = `Ordered ${field}${habit && ` ${habit}`}`;
  return {
    screen: 'purchase order',
    field,
    keys,
    expected,
    type: (tab, typed) => orderProduct(tab, name, phone, { [selector]: typed }),
    stored: (tab, value) =>
      storedValue(
        tab,
        `SELECT i.${column} FROM po_items i JOIN products p ON p.id = i.product_id WHERE p.name = '${name}'`,
        value,
      ),
  };
};

const receiptRow = (name, keys, expected) => ({
  screen: 'goods receipt',
  field: 'unit price',
  keys,
  expected,
  async type(tab, typed) {
    await orderProduct(tab, name, String(phones++));
    await tab
      .locator('.orders-table tr', { hasText: `${name} Supplies` })
      .getByRole('button', { name: 'GRN' })
      .click();
    await typeInto(tab.locator('.receipt-price'), typed);
    await expectToast(tab, 'Inventory updated successfully', () =>
      tab.getByRole('button', { name: 'Approve & Update Stock' }).click(),
    );
  },
  // The receipt's price becomes the product's purchase price; the order line counts the unit.
  stored: (tab, value) =>
    storedValue(
      tab,
      "SELECT p.purchase_price || ' (received ' || i.received_quantity || ')' FROM products p " +
        `JOIN po_items i ON i.product_id = p.id WHERE p.name = '${name}'`,
      value,
    ),
});

// A product form whose save is refused: the toast, and no product stored under the name.
const refusedProductRow = (field, selector, keys, refusal) => {
  const name = `Refused ${field}`;
  return {
    screen: 'product form',
    field,
    keys,
    expected: '0 stored',
    async type(tab, typed) {
      await openInventory(tab, 'Items');
      await tab.getByRole('button', { name: 'New Item' }).click();
      await typeInto(tab.locator('#product-name'), [name]);
      await typeInto(tab.locator(selector), typed);
      await expectToast(tab, refusal, () => tab.getByRole('button', { name: 'Save Product' }).click());
      await tab.getByRole('button', { name: 'Cancel' }).click();
    },
    stored: (tab, value) =>
      storedValue(tab, `SELECT count(*) || ' stored' FROM products WHERE name = '${name}'`, value),
  };
};

export const catalogueRows = [
  productRow('product form', 'selling price', '#product-selling-price', 'selling_price', replace('12.50'), 12.5),
  productRow('product form', 'MRP', '#product-mrp', 'mrp', replace('99.5'), 99.5),
  productRow('product form', 'purchase price', '#product-purchase-price', 'purchase_price', replace('7.25'), 7.25),
  ...priceHabits((habit, keys, expected) =>
    productRow('product form', 'MRP', '#product-mrp', 'mrp', keys, expected, habit),
  ),
  ...priceHabits((habit, keys, expected) =>
    productRow('product form', 'purchase price', '#product-purchase-price', 'purchase_price', keys, expected, habit),
  ),
  ...priceHabits((habit, keys, expected) =>
    productRow('product form', 'selling price', '#product-selling-price', 'selling_price', keys, expected, habit),
  ).slice(0, -1),
  refusedProductRow(
    'selling price',
    '#product-selling-price',
    habits.nonNumber(),
    'Selling price must be greater than ₹0',
  ),
  adjustmentRow('Adjusted by a sign', ['+10'], '10 (stock 10)'),
  adjustmentRow('Adjusted by a fraction', ['2.7'], '2 (stock 2)'),
  adjustmentRow('Adjusted by a thousand', ['1,000'], '1000 (stock 1000)'),
  adjustmentRow('Adjusted by a lakh', ['1,00,000'], '100000 (stock 100000)'),
  adjustmentRow('Adjusted after Tab', habits.tabOver('7'), '7 (stock 7)'),
  adjustmentRow('Adjusted over a drag', ['5', ...habits.dragOver('8')], '8 (stock 8)'),
  adjustmentRow('Adjusted by the arrows', habits.arrowsUp, '2 (stock 2)'),
  {
    screen: 'stock adjustment',
    field: 'quantity change',
    keys: ['12abc'],
    expected: 'disabled, 0 stored',
    async type(tab, typed) {
      await addProduct(tab, 'Adjusted by no number');
      await typeInto(tab.locator('#inventory-search'), replace('Adjusted by no number'));
      await tab.locator('.inventory-table tr', { hasText: 'Adjusted by no number' }).getByTitle('Adjust Stock').click();
      await typeInto(tab.locator('#adj-qty-input'), typed);
      this.disabled = await tab.locator('#save-adj-btn').isDisabled();
      await tab.getByRole('button', { name: 'Cancel' }).click();
    },
    async stored(tab, value) {
      const stored = await storedValue(
        tab,
        "SELECT count(*) || ' stored' FROM stock_adjustments a JOIN products p ON p.id = a.product_id " +
          "WHERE p.name = 'Adjusted by no number'",
        '0 stored',
      );
      return `${this.disabled ? 'disabled' : 'enabled'}, ${stored}`;
    },
  },
  orderLineRow('quantity', '.purchase-quantity', 'quantity', '9811100001', ['Backspace', '5'], 5),
  orderLineRow('unit price', '.purchase-price', 'purchase_price', '9811100002', replace('12.5'), 12.5),
  ...[
    ['grouped', habits.grouped('1,000'), 1000],
    ['lakh', habits.lakh, 100000],
    ['tabbed', habits.tabOver('5'), 5],
    ['dragged', habits.dragOver('6'), 6],
    ['arrows', habits.arrowsUp, 3],
    ['no number', habits.nonNumber(), 1],
  ].map(([habit, keys, expected]) =>
    orderLineRow('quantity', '.purchase-quantity', 'quantity', String(phones++), keys, expected, habit),
  ),
  ...priceHabits(
    (habit, keys, expected) =>
      orderLineRow('unit price', '.purchase-price', 'purchase_price', String(phones++), keys, expected, habit),
    '2.0',
  ),
  receiptRow('Received at a new price', replace('612.5'), '612.5 (received 1)'),
  ...priceHabits((habit, keys, expected) => receiptRow(`Received ${habit}`, keys, `${expected} (received 1)`), '2.0'),
];

// An amount pasted with its rupee sign, as a screen, a receipt or an invoice writes it, into each
// kind of price field: the product form's (one number field serves all three) and the receipt's.
export const pastedCatalogueRows = [
  productRow('product form', 'MRP', '#product-mrp', 'mrp', habits.pastedMoney(), '1250.0', 'pasted'),
  productRow(
    'product form',
    'selling price',
    '#product-selling-price',
    'selling_price',
    habits.pastedMoney('Rs.99.50'),
    '99.5',
    'pasted',
  ),
  receiptRow('Received pasted', habits.pastedMoney('₹612.50'), '612.5 (received 1)'),
];
