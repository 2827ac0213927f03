// Rows of the typed-values table for the register screens. Each row sells one unit of a product
// of its own, with the field's keys typed before the save.
import { rewriteStoredImage } from '../browser.mjs';
import { storedValue, typeInto } from '../typing.mjs';

const product = 'Typed Register Item';

// The register, freshly loaded, with one unit of the rows' product in the cart; whichever row
// comes first makes the product. `more` is further SQL for the row's own records.
async function registerWithOneLine(tab, more = '') {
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
async function save(tab) {
  await tab.click('.generate-bill');
  await tab.waitForSelector('.last-bill-banner');
}

const lastBill = (column) => (tab, expected) =>
  storedValue(tab, `SELECT ${column} FROM bills ORDER BY id DESC LIMIT 1`, expected);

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
      await registerWithOneLine(
        tab,
        "INSERT INTO salesmen (name) SELECT 'Typed Salesman' WHERE NOT EXISTS (SELECT 1 FROM salesmen WHERE name = 'Typed Salesman');",
      );
      await tab.selectOption('.salesman-select', { label: 'Typed Salesman' });
      await typeInto(tab.locator('.commission-field'), keys);
      await typeInto(tab.locator('.cash-tendered'), ['2', '0', '0']);
      await save(tab);
    },
    stored: lastBill('commission_pct'),
  },
];
