// Rows of the typed-values table for date fields, in and out of dialogs: each date typed key by
// key as a person types it into the browser's date field (month, day, year; Tab between parts
// or not; over a date already there), checked against what was stored or what the screen read.
import { rewriteStoredImage, sqliteRows, storedImage } from '../browser.mjs';
import { asOpened, storedValue, typeInto } from '../typing.mjs';

const personal = { delay: 90 };

// The local date `offset` days from today, and from the first of this month.
const dayText = (date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
const today = (offset = 0) => {
  const date = new Date();
  date.setDate(date.getDate() + offset);
  return dayText(date);
};
const ofThisMonth = (day) => {
  const date = new Date();
  return dayText(new Date(date.getFullYear(), date.getMonth(), day));
};
const lastOfThisMonth = () => {
  const date = new Date();
  return dayText(new Date(date.getFullYear(), date.getMonth() + 1, 0));
};

// The keys of a date as typed into the browser's date field: month, day, year.
const dateKeys = (iso) => {
  const [year, month, day] = iso.split('-');
  return [month, day, year];
};

async function show(tab, hash, selector) {
  await tab.evaluate((target) => (location.hash = target), hash);
  await tab.waitForSelector(selector);
}

// Types `keys` into the date field as it takes the focus (on its first part, the month).
async function typeDate(locator, keys) {
  await locator.focus();
  await typeInto(locator, [asOpened, ...keys], personal);
}

// The text of what the screen shows at `selector`, once it is `expected` or after 10 s.
async function shownText(tab, selector, expected, read = (text) => text) {
  let text;
  for (const start = Date.now(); Date.now() - start < 10_000; await tab.waitForTimeout(100)) {
    text = read((await tab.locator(selector).first().textContent()) ?? '');
    if (text === String(expected)) break;
  }
  return text;
}

const figure = (text) => text.replace(/[^\d-]/g, '');

let customers = 0;
const customerFormRow = (field, keys, expected) => {
  const name = `Dated Customer ${++customers}`;
  const phone = String(9822200000 + customers);
  return {
    screen: 'customer form (a dialog)',
    field,
    keys,
    expected,
    async type(tab, typed) {
      await show(tab, '#/customers', '.customers-page');
      await tab.getByRole('button', { name: 'New Customer' }).click();
      await typeInto(tab.locator('#customer-name'), [name], personal);
      await typeInto(tab.locator('#customer-phone'), [phone], personal);
      await typeDate(tab.locator('#customer-dob'), typed);
      await tab.getByRole('button', { name: 'Save Customer' }).click();
      await tab.waitForSelector('.customer-dialog-actions', { state: 'detached' });
    },
    stored: (tab, value) =>
      storedValue(tab, `SELECT dob || ' | address ' || quote(address) FROM customers WHERE name = '${name}'`, value),
  };
};

const registrationRow = (keys, expected) => ({
  screen: 'register, registration form',
  field: 'Date of Birth',
  keys,
  expected,
  async type(tab, typed) {
    await show(tab, '#/billing', '.billing-layout');
    await tab.getByRole('button', { name: '+ Register New Customer' }).click();
    await typeInto(tab.locator('.customer-register-form input[name=phone]'), ['9822210001'], personal);
    await typeInto(tab.locator('.customer-register-form input[name=name]'), ['Registered Dated'], personal);
    await typeDate(tab.locator('.customer-register-form input[name=dob]'), typed);
    await tab.getByRole('button', { name: 'Register', exact: true }).click();
    await tab.locator('.customer-attached', { hasText: 'Registered Dated' }).waitFor();
  },
  stored: (tab, value) => storedValue(tab, "SELECT dob FROM customers WHERE name = 'Registered Dated'", value),
});

const couponExpiryRow = (code, keys, expected) => ({
  screen: 'coupons',
  field: 'Expires At',
  keys,
  expected,
  async type(tab, typed) {
    await show(tab, '#/settings', '.coupon-section');
    await tab.locator('.coupon-section button', { hasText: 'New Coupon' }).click();
    await typeInto(tab.locator('#coupon-code'), [code], personal);
    await typeInto(tab.locator('#coupon-value'), ['10'], personal);
    await typeDate(tab.locator('#coupon-expires'), typed);
    await tab.locator('.coupon-form button', { hasText: 'Create Coupon' }).click();
    await tab.locator('.coupon-code', { hasText: code }).waitFor();
  },
  stored: (tab, value) => storedValue(tab, `SELECT expires_at FROM coupons WHERE code = '${code}'`, value),
});

// The reports screen with its period's `label` field typed and left with Tab (`leave`) or left
// standing; `tab` is the reports tab to show.
const reportsRow = (field, label, keys, expected, { reportsTab, selector, leave = true }) => ({
  screen: 'reports',
  field,
  keys,
  expected,
  async type(tab, typed) {
    await tab.reload();
    await tab.waitForSelector('.app-layout', { timeout: 20_000 });
    await show(tab, '#/reports', '.reports-tabs');
    if (reportsTab) await tab.locator('.reports-tabs button', { hasText: reportsTab }).click();
    await typeDate(tab.getByLabel(label, { exact: true }), [...typed, ...(leave ? ['Tab'] : [])]);
  },
  stored: (tab, value) => shownText(tab, selector, value),
});

// Bills of this month on the 2nd, the 15th and the 28th, and a sum of the stored ones dated
// from `from` to `to` (by their local date), as the P&L and the audit should find them.
const monthBills = [
  [2, 1000],
  [15, 2000],
  [28, 4000],
];
async function withMonthBills(tab) {
  await rewriteStoredImage(
    tab,
    'DELETE FROM bills;' +
      monthBills
        .map(
          ([day, amount], i) =>
            'INSERT INTO bills (bill_number, net_amount, gross_amount, payment_mode, status, created_at) ' +
            `VALUES ('BILL-D${i}', ${amount}, ${amount}, 'CASH', 'COMPLETED', '${ofThisMonth(day)} 08:00:00');`,
        )
        .join(''),
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
}
const storedSum = async (tab, from, to) =>
  sqliteRows(
    await storedImage(tab),
    "SELECT CAST(COALESCE(SUM(net_amount), 0) AS INTEGER) FROM bills WHERE status != 'VOID' " +
      `AND date(created_at, 'localtime') BETWEEN '${from}' AND '${to}'`,
  )[0];
const storedCount = async (tab, from, to) =>
  sqliteRows(
    await storedImage(tab),
    `SELECT count(*) FROM bills WHERE date(created_at, 'localtime') BETWEEN '${from}' AND '${to}'`,
  )[0];

// The P&L of `from` to `to`, both typed: its revenue against the stored bills' own sum.
const profitLossRow = (field, from, to) => ({
  screen: 'P&L',
  field,
  keys: [...dateKeys(from), '|', ...dateKeys(to)],
  expected: 'the stored bills of the period',
  async type(tab) {
    await withMonthBills(tab);
    await show(tab, '#/pnl', '.pnl-banner');
    await typeDate(tab.getByLabel('From', { exact: true }), dateKeys(from));
    await typeDate(tab.getByLabel('To', { exact: true }), dateKeys(to));
    await tab.getByRole('button', { name: 'Generate Report' }).click();
    this.sum = await storedSum(tab, from, to);
  },
  async stored(tab) {
    const revenue = await shownText(tab, '.stat-card-glass:has-text("Total Revenue") .stat-value', this.sum, figure);
    return revenue === this.sum ? 'the stored bills of the period' : `revenue ${revenue}, stored ${this.sum}`;
  },
});

// The audit of `start` to `end`, both typed: its dates as left in the fields, and its flags
// against the stored bills of the range, each without a salesman and so flagged once.
const auditRow = (field, start, end) => ({
  screen: 'reports, Security Audit',
  field,
  keys: [...dateKeys(start), '|', ...dateKeys(end)],
  expected: `${start} to ${end}, a flag per stored bill of the range`,
  async type(tab) {
    await withMonthBills(tab);
    await show(tab, '#/reports', '.reports-tabs');
    await tab.locator('.reports-tabs button', { hasText: 'Security Audit' }).click();
    await typeDate(tab.getByLabel('Start Date', { exact: true }), dateKeys(start));
    await typeDate(tab.getByLabel('End Date', { exact: true }), dateKeys(end));
    await tab.getByRole('button', { name: 'Run Forensic Audit' }).click();
    this.count = await storedCount(tab, start, end);
  },
  async stored(tab) {
    const flags = await shownText(
      tab,
      '.stat-card-glass:has-text("Total Flagged Invoices") .stat-value',
      this.count,
      figure,
    );
    const dates = [
      await tab.getByLabel('Start Date', { exact: true }).inputValue(),
      await tab.getByLabel('End Date', { exact: true }).inputValue(),
    ].join(' to ');
    return `${dates}, ${flags === this.count ? 'a flag per stored bill of the range' : `${flags} flags for ${this.count} bills`}`;
  },
});

export const dateRows = [
  // In a dialog Tab moves between the date's parts as it does outside one.
  customerFormRow('Birthday, Tab between its parts', ['1', 'Tab', '08', '2027'], "2027-01-08 | address ''"),
  customerFormRow(
    'Birthday, its month typed over',
    ['01', '08', '2027', 'Shift+Tab', 'Shift+Tab', '03'],
    "2027-03-08 | address ''",
  ),
  registrationRow(['1', 'Tab', '08', '2027'], '2027-01-08'),
  couponExpiryRow('DATEDKEYS', ['12', '31', '2027'], '2027-12-31 23:59:59'),
  couponExpiryRow('DATEDTAB', ['1', 'Tab', '5', '2028'], '2028-01-05 23:59:59'),
  // The fields show today's date: each date is typed over it.
  reportsRow('End, left with Tab', 'End', dateKeys(today(-3)), `Daily Revenue (${today(-3)})`, {
    selector: '.stat-label:has-text("Daily Revenue")',
  }),
  reportsRow('End, left standing', 'End', dateKeys(today(-4)), `Daily Revenue (${today(-4)})`, {
    selector: '.stat-label:has-text("Daily Revenue")',
    leave: false,
  }),
  // After today: the screen's bound, so the end stays today, never a date the keys passed.
  reportsRow('End, after today', 'End', dateKeys(today(40)), `Daily Revenue (${today()})`, {
    selector: '.stat-label:has-text("Daily Revenue")',
  }),
  reportsRow('Start, on the heatmap', 'Start', dateKeys(today(-9)), `Showing last 10 days contribution`, {
    reportsTab: 'Sales Heatmap',
    selector: '.figure-note:has-text("Showing last")',
  }),
  // A start long ago: the heatmap draws its last two years only.
  reportsRow(
    'Start, decades back, on the heatmap',
    'Start',
    ['01', '01', '1990'],
    'Showing last 731 days contribution',
    {
      reportsTab: 'Sales Heatmap',
      selector: '.figure-note:has-text("Showing last")',
    },
  ),
  profitLossRow('From and To, a month ending after today', ofThisMonth(1), lastOfThisMonth()),
  profitLossRow('From after To', ofThisMonth(28), ofThisMonth(2)),
  auditRow('Start and End', today(-20), today()),
  // In either order; a start after the end finds nothing.
  auditRow('End before Start', today(), today(-5)),
];
