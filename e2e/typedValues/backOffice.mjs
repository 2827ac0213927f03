// Rows of the typed-values table for the back-office screens: expenses, coupons, loyalty,
// salesmen and the label queue; and the settings form's.
import { sqliteRows, storedImage } from '../browser.mjs';
import { asOpened, habits, pasted, storedValue, typeInto } from '../typing.mjs';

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

// Waits for the toast `text` that `action` brings up (older toasts may still be showing).
async function expectToast(tab, text, action) {
  await tab.evaluate(() => document.querySelectorAll('.toast').forEach((toast) => (toast.dataset.seen = '1')));
  await action();
  await tab.locator('.toast:not([data-seen])', { hasText: text }).first().waitFor();
}

const settingsInput = (tab, label) => tab.locator('label.input-group', { hasText: label }).locator('input');

async function typeSetting(tab, label, keys, toast = 'Settings saved') {
  await show(tab, '#/settings', '.settings-grid');
  const input = settingsInput(tab, label);
  await untilShown(input);
  await typeInto(input, keys);
  await expectToast(tab, toast, () => tab.click('button.settings-save'));
}

// One field of the settings form, typed and saved with "Save Changes".
function settingsRow(field, label, keys, expected, sql) {
  return {
    screen: 'settings',
    field,
    keys,
    expected,
    type: (tab, typed) => typeSetting(tab, label, typed),
    stored: (tab, value) => storedValue(tab, sql, value),
  };
}

// The habits of a settings field stored as typed, showing `shown` at first: no percentage or
// size holds a grouping comma.
const settingHabits = (field, label, sql, [tabbed, dragged, arrowed]) => [
  settingsRow(`${field}, Tab over`, label, habits.tabOver(tabbed), tabbed, sql),
  settingsRow(`${field}, drag over`, label, habits.dragOver(dragged), dragged, sql),
  settingsRow(`${field}, ${dragged} and arrows`, label, habits.arrowsUp, arrowed, sql),
  settingsRow(`${field}, no number`, label, habits.nonNumber('abc'), 'abc', sql),
];

const expenseRow = (title, keys, expected) => ({
  screen: 'expenses',
  field: 'amount',
  keys,
  expected,
  async type(tab, typed) {
    await show(tab, '#/expenses', '.expenses-page');
    await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
    await typeInto(tab.locator('#expense-amount'), typed);
    await tab.selectOption('#expense-category', { index: 1 });
    await typeInto(tab.locator('#expense-description'), [title]);
    await tab.getByRole('button', { name: 'SAVE EXPENSE' }).click();
    await tab.waitForSelector('.expense-dialog', { state: 'detached' });
  },
  stored: (tab, value) => storedValue(tab, `SELECT amount FROM expenses WHERE title = '${title}'`, value),
});

const usageLimitRow = (code, keys, expected) => ({
  screen: 'coupons',
  field: 'usage limit, starting at 1',
  keys,
  expected,
  type: (tab, typed) =>
    newCoupon(tab, code, async () => {
      await typeInto(tab.locator('#coupon-value'), ['10']);
      await typeInto(tab.locator('#coupon-usage-limit'), typed);
    }),
  stored: (tab, value) => storedValue(tab, `SELECT usage_limit FROM coupons WHERE code = '${code}'`, value),
});

const couponValueRow = (code, keys, expected) => ({
  screen: 'coupons',
  field: 'value (a percentage)',
  keys,
  expected,
  type: (tab, typed) => newCoupon(tab, code, () => typeInto(tab.locator('#coupon-value'), typed)),
  stored: (tab, value) => storedValue(tab, `SELECT value FROM coupons WHERE code = '${code}'`, value),
});

const loyaltyRow = (field, menuEntry, key, keys, expected) => ({
  screen: 'loyalty',
  field,
  keys,
  expected,
  type: (tab, typed) => loyaltyDialog(tab, menuEntry, `#loyalty-${key}`, typed),
  stored: (tab, value) => storedValue(tab, `SELECT value FROM loyalty_config WHERE key = '${key}'`, value),
});

let salesmen = 0;
const salesmanRow = (keys, expected) => {
  const name = `Typed Commission ${++salesmen}`;
  return {
    screen: 'salesmen',
    field: 'Default Comm %, starting at 2',
    keys,
    expected,
    async type(tab, typed) {
      await show(tab, '#/salesmen', '.page-header');
      await tab.locator('.page-header button', { hasText: 'Register Salesman' }).click();
      await tab.keyboard.type(name);
      await typeInto(tab.locator('input[name=default_commission_pct]'), typed);
      await tab.locator('.salesman-actions button', { hasText: 'Register Salesman' }).click();
      await tab.waitForSelector('.salesman-dialog', { state: 'detached' });
    },
    stored: (tab, value) =>
      storedValue(tab, `SELECT default_commission_pct FROM salesmen WHERE name = '${name}'`, value),
  };
};

// The label queue holds one product; the quantity is typed and the field left with Tab.
const queueRow = (keys, expected) => ({
  screen: 'label print',
  field: 'queue quantity, starting at 1',
  keys,
  expected,
  async type(tab, typed) {
    // The queue is the browser's own store: one product put in it, read at the page's next start.
    await tab.evaluate((key) => {
      const stored = JSON.parse(localStorage.getItem(key) ?? '{"state":{},"version":0}');
      stored.state.printQueue = [{ productId: 990001, name: 'Typed Label', barcode: '990001', sku: null, quantity: 1 }];
      localStorage.setItem(key, JSON.stringify(stored));
      location.hash = '#/labels';
    }, labelStore);
    await tab.reload();
    await tab.waitForSelector('.bulk-labels-qty', { timeout: 20_000 });
    await typeInto(tab.locator('.bulk-labels-qty'), [...typed, 'Tab']);
  },
  // The queue's quantity, what the field shows once left and the count on the print button.
  async stored(tab, value) {
    const read = () =>
      tab.evaluate((key) => {
        const quantity = JSON.parse(localStorage.getItem(key)).state.printQueue[0].quantity;
        const shown = document.querySelector('.bulk-labels-qty').value;
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('labels)'));
        return `${quantity}, shown ${JSON.stringify(shown)}, ${button.textContent.match(/\((\d+) labels\)/)[0]}`;
      }, labelStore);
    let stored = await read();
    for (const start = Date.now(); stored !== value && Date.now() - start < 5_000; stored = await read())
      await tab.waitForTimeout(50);
    return stored;
  },
});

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
  expenseRow('Typed amount', ['1234.56'], 1234.56),
  expenseRow('Typed grouped amount', habits.grouped(), '1250.0'),
  expenseRow('Typed lakh', habits.lakh, '100000.0'),
  expenseRow('Typed after Tab', habits.tabOver('500'), '500.0'),
  expenseRow('Typed over a drag', ['300', ...habits.dragOver('400')], '400.0'),
  expenseRow('Typed by the arrows', habits.arrowsUp, '2.0'),
  {
    screen: 'expenses',
    field: 'amount',
    keys: habits.nonNumber(),
    expected: 'refused, 0 stored',
    async type(tab, typed) {
      await show(tab, '#/expenses', '.expenses-page');
      await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
      await typeInto(tab.locator('#expense-amount'), typed);
      await tab.selectOption('#expense-category', { index: 1 });
      await typeInto(tab.locator('#expense-description'), ['Typed no number']);
      await expectToast(tab, 'Please fill all required fields', () =>
        tab.getByRole('button', { name: 'SAVE EXPENSE' }).click(),
      );
      await tab.getByRole('button', { name: 'CANCEL' }).click();
    },
    stored: (tab, value) =>
      storedValue(
        tab,
        "SELECT 'refused, ' || count(*) || ' stored' FROM expenses WHERE title = 'Typed no number'",
        value,
      ),
  },
  couponValueRow('TYPEDVALUE', ['12.5'], 12.5),
  // A percentage holds no grouping commas.
  couponValueRow('TYPEDTAB', habits.tabOver('15'), '15.0'),
  couponValueRow('TYPEDDRAG', ['5', ...habits.dragOver('20')], '20.0'),
  couponValueRow('TYPEDARROWS', habits.arrowsUp, '0.02'),
  {
    screen: 'coupons',
    field: 'value (a percentage)',
    keys: habits.nonNumber(),
    expected: 'refused, 0 stored',
    async type(tab, typed) {
      await show(tab, '#/settings', '.coupon-section');
      await tab.locator('.coupon-section button', { hasText: 'New Coupon' }).click();
      await typeInto(tab.locator('#coupon-code'), ['TYPEDNONUMBER']);
      await typeInto(tab.locator('#coupon-value'), typed);
      await expectToast(tab, 'Discount value must be greater than 0', () =>
        tab.locator('.coupon-form button', { hasText: 'Create Coupon' }).click(),
      );
      await tab.locator('.coupon-form button', { hasText: 'Cancel' }).click();
    },
    stored: (tab, value) =>
      storedValue(tab, "SELECT 'refused, ' || count(*) || ' stored' FROM coupons WHERE code = 'TYPEDNONUMBER'", value),
  },
  {
    screen: 'coupons',
    field: 'Coupon Code, upper-cased as typed',
    // The caret stays after each key; the two typed are then selected and typed over.
    keys: ['welcome10', ...Array(6).fill('ArrowLeft'), 'xy', 'Shift+ArrowLeft', 'Shift+ArrowLeft', 'n'],
    expected: 'WELNCOME10',
    async type(tab, typed) {
      await show(tab, '#/settings', '.coupon-section');
      await tab.locator('.coupon-section button', { hasText: 'New Coupon' }).click();
      await typeInto(tab.locator('#coupon-code'), typed);
      await typeInto(tab.locator('#coupon-value'), ['10']);
      await tab.locator('.coupon-form button', { hasText: 'Create Coupon' }).click();
    },
    stored: (tab, value) => storedValue(tab, "SELECT code FROM coupons WHERE code LIKE '%COME10'", value),
  },
  usageLimitRow('TYPEDLIMIT', ['Backspace', '5'], 5),
  usageLimitRow('TYPEDLIMITK', habits.grouped('1,000'), 1000),
  usageLimitRow('TYPEDLIMITL', habits.lakh, 100000),
  usageLimitRow('TYPEDLIMITT', habits.tabOver('5'), 5),
  usageLimitRow('TYPEDLIMITD', habits.dragOver('6'), 6),
  usageLimitRow('TYPEDLIMITA', habits.arrowsUp, 3),
  usageLimitRow('TYPEDLIMITN', habits.nonNumber(), 1),
  // In order: each row starts from what the one before stored.
  loyaltyRow('Silver threshold', 'Tier Thresholds', 'silver_threshold', ['Control+A', '30000'], '30000'),
  loyaltyRow('Silver threshold', 'Tier Thresholds', 'silver_threshold', habits.grouped(), '1250'),
  loyaltyRow('Silver threshold', 'Tier Thresholds', 'silver_threshold', habits.lakh, '100000'),
  loyaltyRow(
    'Silver threshold, as the dialog opens',
    'Tier Thresholds',
    'silver_threshold',
    [asOpened, '7500'],
    '7500',
  ),
  loyaltyRow('Gold threshold, from Silver', 'Tier Thresholds', 'gold_threshold', habits.tabOver('20000'), '20000'),
  loyaltyRow('Silver threshold', 'Tier Thresholds', 'silver_threshold', habits.dragOver('8000'), '8000'),
  loyaltyRow('Silver threshold, showing 8000', 'Tier Thresholds', 'silver_threshold', habits.arrowsUp, '8002'),
  loyaltyRow('Silver threshold', 'Tier Thresholds', 'silver_threshold', habits.nonNumber('abc'), 'abc'),
  loyaltyRow(
    'rupees per point, starting at 0.25',
    'Point Value',
    'rupees_per_point',
    ['Backspace', 'Backspace', '5'],
    '0.5',
  ),
  loyaltyRow('rupees per point', 'Point Value', 'rupees_per_point', habits.grouped(), '1250'),
  loyaltyRow('rupees per point', 'Point Value', 'rupees_per_point', habits.lakh, '100000'),
  loyaltyRow('rupees per point', 'Point Value', 'rupees_per_point', habits.tabOver('0.5'), '0.5'),
  loyaltyRow('rupees per point', 'Point Value', 'rupees_per_point', habits.dragOver('0.75'), '0.75'),
  loyaltyRow('rupees per point, showing 0.75', 'Point Value', 'rupees_per_point', habits.arrowsUp, '1.25'),
  loyaltyRow('rupees per point', 'Point Value', 'rupees_per_point', habits.nonNumber('abc'), 'abc'),
  salesmanRow(['Backspace', '2.5'], 2.5),
  salesmanRow(habits.tabOver('2.5'), 2.5),
  salesmanRow(habits.dragOver('3'), '3.0'),
  salesmanRow(habits.arrowsUp, '3.0'),
  salesmanRow(habits.nonNumber(), '0.0'),
  {
    screen: 'label print',
    field: 'queue quantity, starting at 1',
    keys: ['Control+A', '12'],
    expected: 12,
    async type(tab, keys) {
      await queueRow(keys).type(tab, keys);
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
  // At most 999 labels a print.
  queueRow(habits.grouped('1,000'), '999, shown "999", (999 labels)'),
  queueRow(habits.lakh, '999, shown "999", (999 labels)'),
  queueRow(habits.tabOver('5'), '5, shown "5", (5 labels)'),
  queueRow(habits.dragOver('6'), '6, shown "6", (6 labels)'),
  queueRow(habits.arrowsUp, '3, shown "3", (3 labels)'),
  queueRow(habits.nonNumber(), '1, shown "1", (1 labels)'),
  queueRow(['Control+A', 'Backspace'], '1, shown "1", (1 labels)'),
  queueRow(['Control+A', '0'], '1, shown "1", (1 labels)'),
];

// The settings form's rows, in order: each starts from what the one before stored.
export const settingsRows = [
  settingsRow(
    'Commission %',
    'Commission %',
    ['Control+A', '2.5'],
    '2.5',
    "SELECT value FROM settings WHERE key = 'default_commission_pct'",
  ),
  ...settingHabits('Commission %', 'Commission %', "SELECT value FROM settings WHERE key = 'default_commission_pct'", [
    '4.5',
    '5',
    '6',
  ]),
  settingsRow(
    'Label Width, starting at 58',
    'Label Width (mm)',
    ['Backspace', 'Backspace', '62.5'],
    '62.5',
    "SELECT value FROM settings WHERE key = 'label_width'",
  ),
  ...settingHabits('Label Width', 'Label Width (mm)', "SELECT value FROM settings WHERE key = 'label_width'", [
    '70',
    '75',
    '77',
  ]),
  settingsRow(
    'Label Height',
    'Label Height (mm)',
    ['Control+A', '40'],
    '40',
    "SELECT value FROM settings WHERE key = 'label_height'",
  ),
  ...settingHabits('Label Height', 'Label Height (mm)', "SELECT value FROM settings WHERE key = 'label_height'", [
    '45',
    '50',
    '52',
  ]),
  settingsRow(
    'Points per Rupee',
    'Points per Rupee',
    ['Control+A', '0.75'],
    '0.75',
    "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'",
  ),
  ...settingHabits(
    'Points per Rupee',
    'Points per Rupee',
    "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'",
    ['1.5', '2', '2.02'],
  ).slice(0, -1),
  settingsRow(
    'Points per Rupee, emptied',
    'Points per Rupee',
    ['Control+A', 'Backspace'],
    '',
    "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'",
  ),
  // A comma is no decimal point, and a number is the whole text: refused, never read as 0 or 12.
  ...['abc', '0,5', '12abc'].map((text) => ({
    screen: 'settings',
    field: 'Points per Rupee, no number, then corrected',
    keys: habits.nonNumber(text),
    expected: '1.25, no error',
    async type(tab, typed) {
      const sql = "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'";
      this.before = sqliteRows(await storedImage(tab), sql)[0];
      await typeSetting(tab, 'Points per Rupee', typed, 'Points per rupee must be a number of 0 or more');
      this.refused = sqliteRows(await storedImage(tab), sql)[0];
      await typeSetting(tab, 'Points per Rupee', ['Control+A', '1.25']);
      this.errors = await tab.locator('.toast:not([data-seen])', { hasText: 'Points per rupee' }).count();
    },
    async stored(tab, value) {
      const sql = "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'";
      const kept = this.refused === this.before ? '' : ` (${JSON.stringify(this.refused)} stored meanwhile)`;
      return `${await storedValue(tab, sql, value.split(',')[0])}, ${this.errors ? 'an error' : 'no error'}${kept}`;
    },
  })),
  settingsRow(
    'Points per Rupee, pasted with blanks',
    'Points per Rupee',
    ['Control+A', pasted(' 2 ')],
    '2',
    "SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'",
  ),
];
