// Rows of the typed-values table for the register screens. Each row sells one unit of a product
// of its own, with the field's keys typed before the save.
import { rewriteStoredImage, sqliteRows, storedImage } from '../browser.mjs';
import { habits, pasted, storedValue, typeInto } from '../typing.mjs';

const product = 'Typed Register Item';

// The register, freshly loaded, with one unit of the rows' product in the cart; whichever row
// comes first makes the product. `more` is further SQL for the row's own records.
export async function registerWithOneLine(tab, more = '') {
  await rewriteStoredImage(
    tab,
    'INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate) ' +
      `SELECT 'TYPED-REG', '${product}', 'Household', 50, 120, 100, 100, 0 ` +
      "WHERE NOT EXISTS (SELECT 1 FROM products WHERE barcode = 'TYPED-REG');" +
      more,
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await tab.evaluate(() => (location.hash = '#/billing'));
  await tab.waitForSelector('.billing-layout');
  // Slower than the scanner's 50 ms between keys, or the name would be taken for a code.
  await tab.click('.search-input');
  await tab.keyboard.type(product, { delay: 90 });
  await tab.locator('.search-results .register-list-row', { hasText: product }).click();
  await tab.locator('.cart-line', { hasText: product }).waitFor();
}

// The page was reloaded for the row, so the banner shown is this row's bill.
export async function save(tab) {
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
}

export const lastBill = (column) => (tab, expected) =>
  storedValue(tab, `SELECT ${column} FROM bills ORDER BY id DESC LIMIT 1`, expected);

const billCount = async (tab) => sqliteRows(await storedImage(tab), 'SELECT count(*) FROM bills')[0];

// At a person's pace: keys as fast as a scanner's would be taken for a scan.
const personal = { delay: 90 };

const cashRow = (keys, expected) => ({
  screen: 'register',
  field: 'Cash Tendered',
  keys,
  expected,
  async type(tab, typed) {
    await registerWithOneLine(tab);
    await typeInto(tab.locator('.cash-tendered'), typed, personal);
    await save(tab);
  },
  stored: lastBill('cash_received'),
});

// A salesman whose own commission, 2 %, the register shows once he is chosen.
const creditedSalesman =
  "INSERT INTO salesmen (name, default_commission_pct) SELECT 'Typed Salesman', 2 " +
  "WHERE NOT EXISTS (SELECT 1 FROM salesmen WHERE name = 'Typed Salesman');";

const commissionRow = (keys, expected) => ({
  screen: 'register',
  field: 'Commission Rate (%), showing 2',
  keys,
  expected,
  async type(tab, typed) {
    // Only a bill credited to a salesman carries a commission.
    await registerWithOneLine(tab, creditedSalesman);
    await tab.selectOption('.salesman-select', { label: 'Typed Salesman' });
    await typeInto(tab.locator('.commission-field'), typed, personal);
    await typeInto(tab.locator('.cash-tendered'), ['2', '0', '0'], personal);
    await save(tab);
  },
  stored: lastBill('commission_pct'),
});

export const registerRows = [
  {
    screen: 'register',
    field: 'Cash Tendered',
    keys: ['5', '0', '0', '.', '5', '0'],
    expected: 500.5,
    async type(tab, keys) {
      await registerWithOneLine(tab);
      await typeInto(tab.locator('.cash-tendered'), keys);
      await save(tab);
    },
    stored: lastBill('cash_received'),
  },
  {
    screen: 'register',
    field: 'Commission Rate (%)',
    keys: ['Control+A', '2', '.', '5'],
    expected: 2.5,
    async type(tab, keys) {
      // Only a bill credited to a salesman carries a commission.
      await registerWithOneLine(tab, creditedSalesman);
      await tab.selectOption('.salesman-select', { label: 'Typed Salesman' });
      await typeInto(tab.locator('.commission-field'), keys);
      await typeInto(tab.locator('.cash-tendered'), ['2', '0', '0']);
      await save(tab);
    },
    stored: lastBill('commission_pct'),
  },
  cashRow(habits.grouped(), '1250.0'),
  cashRow(habits.lakh, '100000.0'),
  cashRow(habits.tabOver('500'), '500.0'),
  cashRow(['300', ...habits.dragOver('400')], '400.0'),
  cashRow(['200', ...habits.arrowsUp], '202.0'),
  {
    screen: 'register',
    field: 'Cash Tendered',
    keys: habits.nonNumber('1OO'),
    expected: 'refused, no bill',
    async type(tab, typed) {
      await registerWithOneLine(tab);
      this.bills = await billCount(tab);
      await typeInto(tab.locator('.cash-tendered'), typed, personal);
      await tab.click('.generate-bill');
      await tab.locator('.toast', { hasText: 'Insufficient cash received' }).waitFor();
    },
    async stored(tab) {
      return `refused, ${(await billCount(tab)) === this.bills ? 'no bill' : 'a bill'}`;
    },
  },
  // A percentage holds no grouping commas.
  commissionRow(habits.tabOver('2.5'), '2.5'),
  commissionRow(habits.dragOver('3'), '3.0'),
  commissionRow(habits.arrowsUp, '3.0'),
  commissionRow(habits.nonNumber(), '0.0'),
];

// The cash tendered pasted as the screens write an amount, and with blanks around it.
export const pastedRegisterRows = [
  cashRow(habits.pastedMoney('Rs.1,250.00'), '1250.0'),
  cashRow(['Control+A', pasted(' 500 ')], '500.0'),
];
