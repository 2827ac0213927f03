// Rows of the typed-values table for the back-office screens: expenses, coupons, loyalty, the
// settings form, salesmen and the label queue.
import { storedValue, typeInto } from '../typing.mjs';

const labelStore = 'tillwick-label-settings';

async function show(tab, hash, selector) {
  await tab.evaluate((target) => (location.hash = target), hash);
  await tab.waitForSelector(selector);
}

// What the field shows before the keys: a row that edits a value waits until it is there.
async function untilShown(locator) {
  await locator.page().waitForFunction((field) => field.value !== '', await locator.elementHandle());
}

async function newCoupon(tab, code, typeFigures) {
  await show(tab, '#/settings', '.coupon-section');
  await tab.locator('.coupon-section button', { hasText: 'New Coupon' }).click();
  await typeInto(tab.locator('#coupon-code'), [code]);
  await typeFigures();
  await tab.locator('.coupon-form button', { hasText: 'Create Coupon' }).click();
  await tab.locator('.coupon-code', { hasText: code }).waitFor();
}

// One field of the settings form, typed and saved with "Save Changes".
function settingsRow(field, label, keys, expected, sql) {
  return {
    screen: 'settings',
    field,
    keys,
    expected,
    async type(tab, typed) {
      await show(tab, '#/settings', '.settings-grid');
      const input = tab.locator('label.input-group', { hasText: label }).locator('input');
      await untilShown(input);
      await typeInto(input, typed);
      await tab.click('button.settings-save');
      await tab.locator('.toast', { hasText: 'Settings saved' }).first().waitFor();
    },
    stored: (tab, value) => storedValue(tab, sql, value),
  };
}

async function loyaltyDialog(tab, menuEntry, fieldId, keys) {
  await show(tab, '#/loyalty', '.loyalty-page');
  await tab.getByRole('button', { name: 'Configure global loyalty rules' }).click();
  await tab.getByRole('button', { name: menuEntry }).click();
  const field = tab.locator(fieldId);
  await untilShown(field);
  await typeInto(field, keys);
  await tab.getByRole('button', { name: 'Apply Changes' }).click();
  await tab.waitForSelector('.modal-content-loyalty', { state: 'detached' });
}

export const backOfficeRows = [
  {
    screen: 'expenses',
    field: 'amount',
    keys: ['1234.56'],
    expected: 1234.56,
    async type(tab, keys) {
      await show(tab, '#/expenses', '.expenses-page');
      await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
      await typeInto(tab.locator('#expense-amount'), keys);
      await tab.selectOption('#expense-category', { index: 1 });
      await typeInto(tab.locator('#expense-description'), ['Typed amount']);
      await tab.getByRole('button', { name: 'SAVE EXPENSE' }).click();
      await tab.waitForSelector('.expense-dialog', { state: 'detached' });
    },
    stored: (tab, value) => storedValue(tab, "SELECT amount FROM expenses WHERE title = 'Typed amount'", value),
  },
  {
    screen: 'coupons',
    field: 'value',
    keys: ['12.5'],
    expected: 12.5,
    type: (tab, keys) => newCoupon(tab, 'TYPEDVALUE', () => typeInto(tab.locator('#coupon-value'), keys)),
    stored: (tab, value) => storedValue(tab, "SELECT value FROM coupons WHERE code = 'TYPEDVALUE'", value),
  },
  {
    screen: 'coupons',
    field: 'usage limit, starting at 1',
    keys: ['Backspace', '5'],
    expected: 5,
    type: (tab, keys) =>
      newCoupon(tab, 'TYPEDLIMIT', async () => {
        await typeInto(tab.locator('#coupon-value'), ['10']);
        await typeInto(tab.locator('#coupon-usage-limit'), keys);
      }),
    stored: (tab, value) => storedValue(tab, "SELECT usage_limit FROM coupons WHERE code = 'TYPEDLIMIT'", value),
  },
  {
    screen: 'loyalty',
    field: 'Silver threshold',
    keys: ['Control+A', '30000'],
    expected: '30000',
    type: (tab, keys) => loyaltyDialog(tab, 'Tier Thresholds', '#loyalty-silver_threshold', keys),
    stored: (tab, value) => storedValue(tab, "SELECT value FROM loyalty_config WHERE key = 'silver_threshold'", value),
  },
  {
    screen: 'loyalty',
    field: 'rupees per point, starting at 0.25',
    keys: ['Backspace', 'Backspace', '5'],
    expected: '0.5',
    type: (tab, keys) => loyaltyDialog(tab, 'Point Value', '#loyalty-rupees_per_point', keys),
    stored: (tab, value) => storedValue(tab, "SELECT value FROM loyalty_config WHERE key = 'rupees_per_point'", value),
  },
  settingsRow(
    'Commission %',
    'Commission %',
    ['Control+A', '2.5'],
    '2.5',
    "SELECT value FROM settings WHERE key = 'default_commission_pct'",
  ),
  settingsRow(
    'Label Width, starting at 58',
    'Label Width (mm)',
    ['Backspace', 'Backspace', '62.5'],
    '62.5',
    "SELECT value FROM settings WHERE key = 'label_width'",
  ),
  settingsRow(
    'Label Height',
    'Label Height (mm)',
    ['Control+A', '40'],
    '40',
    "SELECT value FROM settings WHERE key = 'label_height'",
  ),
  settingsRow(
    'Points per Rupee',
    'Points per Rupee',
    ['Control+A', '0.75'],
    '0.75',
    "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'",
  ),
  {
    screen: 'salesmen',
    field: 'Default Comm %, starting at 2',
    keys: ['Backspace', '2.5'],
    expected: 2.5,
    async type(tab, keys) {
      await show(tab, '#/salesmen', '.page-header');
      await tab.locator('.page-header button', { hasText: 'Register Salesman' }).click();
      await tab.keyboard.type('Typed Commission');
      await typeInto(tab.locator('input[name=default_commission_pct]'), keys);
      await tab.locator('.salesman-actions button', { hasText: 'Register Salesman' }).click();
      await tab.waitForSelector('.salesman-dialog', { state: 'detached' });
    },
    stored: (tab, value) =>
      storedValue(tab, "SELECT default_commission_pct FROM salesmen WHERE name = 'Typed Commission'", value),
  },
  {
    screen: 'label print',
    field: 'queue quantity, starting at 1',
    keys: ['Control+A', '12'],
    expected: 12,
    async type(tab, keys) {
      // The queue is the browser's own store: one product put in it, read at the page's next start.
      await tab.evaluate((key) => {
        const stored = JSON.parse(localStorage.getItem(key) ?? '{"state":{},"version":0}');
        stored.state.printQueue = [
          { productId: 990001, name: 'Typed Label', barcode: '990001', sku: null, quantity: 1 },
        ];
        localStorage.setItem(key, JSON.stringify(stored));
        location.hash = '#/labels';
      }, labelStore);
      await tab.reload();
      await tab.waitForSelector('.bulk-labels-qty', { timeout: 20_000 });
      await typeInto(tab.locator('.bulk-labels-qty'), keys);
    },
    async stored(tab, value) {
      const read = () =>
        tab.evaluate((key) => String(JSON.parse(localStorage.getItem(key)).state.printQueue[0].quantity), labelStore);
      let quantity = await read();
      for (const start = Date.now(); quantity !== String(value) && Date.now() - start < 5_000; quantity = await read())
        await tab.waitForTimeout(50);
      return quantity;
    },
  },
];
