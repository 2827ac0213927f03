// Scanner bursts at the register, wherever the cursor is, at a scanner's 5 ms a key and a slower
// (wireless) scanner's 30 and 45, each ended by Enter; and a phone typed at 40 ms a key. Each
// row is a sale: one product scanned first, the row's burst, then the bill saved and read back.
// A driver runs the rows in Chromium or in the desktop window:
//   reset() (the register as opened), focus(selector), typePerson(text), burst(code, gapMs),
//   waitFor(script, what), save() → the text of `billSql` for the bill saved.
import { scannableCodes } from './hostScanner.mjs';

export const [firstCode, secondCode] = scannableCodes(2);
export const coupon = 'TW-K7M2QX';
export const cardPhone = '9844400001';
// An EAN-8 that no product has.
export const strayCode = '96385074';

export const storeSql =
  "INSERT INTO coupons (code, type, value, usage_limit, is_active) VALUES ('TW-K7M2QX', 'FLAT', 10, 1000, 1);" +
  "INSERT INTO customers (name, phone) VALUES ('Card Holder', '9844400001');";

export const billSql =
  "SELECT (SELECT group_concat(product_name || ' x' || quantity, ', ') FROM bill_items WHERE bill_id = b.id) || " +
  "' | cash ' || b.cash_received || ' | coupon ' || COALESCE(b.coupon_code, '') || " +
  "' | customer ' || COALESCE(NULLIF(b.customer_name, ''), 'none') FROM bills b ORDER BY b.id DESC LIMIT 1";

const lines = (count) => `document.querySelectorAll('.cart-line').length === ${count}`;
const cashIs = (text) => `document.querySelector('.cash-tendered').value === '${text}'`;
const toastNames = (code) =>
  `[...document.querySelectorAll('.toast')].some((toast) => toast.textContent.includes('Product not found for barcode: ${code}'))`;

const both = 'Scanned item 1 x1, Scanned item 2 x1';
const walkIn = (items, extra = '') => `${items} | cash 500.0 | coupon ${extra} | customer none`;

// Where the burst goes, what it is, what the register shows for it, and the bill it leads to.
const targets = [
  {
    name: 'the search box',
    focus: '.search-input',
    bursts: [secondCode],
    shown: `${lines(2)} && document.querySelector('.search-input').value === ''`,
    bill: walkIn(both),
  },
  {
    name: 'Cash Tendered, showing 500',
    focus: '.cash-tendered',
    // A product is added; a code that is none is taken back out with a toast naming it.
    bursts: [secondCode, strayCode],
    shown: `${lines(2)} && ${cashIs('500')} && ${toastNames(strayCode)}`,
    bill: walkIn(both),
  },
  {
    name: "a line's quantity",
    focus: '.cart-line .cart-qty',
    bursts: [secondCode],
    shown: `${lines(2)} && document.querySelector('.cart-line .cart-qty').value === '1'`,
    bill: walkIn(both),
  },
  {
    name: 'the coupon box, a coupon',
    focus: '.coupon-box',
    bursts: [coupon],
    shown: `${lines(1)} && document.querySelector('.coupon-applied')?.textContent.includes('${coupon}')`,
    bill: walkIn('Scanned item 1 x1', coupon),
  },
  {
    name: 'the customer box, a loyalty card (the phone)',
    focus: '.customer-search',
    bursts: [cardPhone],
    shown: `${lines(1)} && document.querySelector('.customer-attached')?.textContent.includes('Card Holder')`,
    bill: `Scanned item 1 x1 | cash 500.0 | coupon  | customer Card Holder`,
  },
];

export const scanRows = [
  ...[5, 30, 45].flatMap((gapMs) => targets.map((target) => ({ ...target, gapMs }))),
  { ...targets.at(-1), name: 'the customer box, a phone typed quickly', gapMs: 40 },
];

export const rowName = (row) => `a burst at ${row.gapMs} ms a key into ${row.name}`;

// One sale of the row; resolves with the saved bill's text.
export async function scanSale(driver, row) {
  await driver.reset();
  await driver.focus('.search-input');
  await driver.burst(firstCode, 5);
  await driver.waitFor(`return ${lines(1)}`, 'the first line');
  await driver.focus('.cash-tendered');
  await driver.typePerson('500');
  await driver.waitFor(`return ${cashIs('500')}`, 'the cash typed');
  await driver.focus(row.focus);
  for (const code of row.bursts) await driver.burst(code, row.gapMs);
  await driver.waitFor(`return ${row.shown}`, `what ${rowName(row)} shows`);
  return driver.save();
}
