// The focus on the back-office screens, typed at as a person does: right after sign-in the screen
// takes its keys, and each dialog takes the keys typed the moment it opens, whatever opened it;
// Escape cancels where it may, and pasted phone numbers stay whole.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, test } from 'node:test';
import {
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';
import { storedValue, typeInto } from './typing.mjs';

const served = servedPageAndBrowser({}, async () => {
  tab = await served.browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(served.page.url);
});
let tab;
let lines;

after(() => {
  assert.deepEqual(
    lines.filter((line) => line.startsWith('pageerror')),
    [],
  );
});

async function show(hash, selector) {
  await tab.evaluate((target) => (location.hash = target), hash);
  await tab.waitForSelector(selector);
}

const focused = (selector) => tab.locator(selector).evaluate((element) => element === document.activeElement);
const rows = async (sql) => sqliteRows(await storedImage(tab), sql);

test('right after sign-in the screen has the focus, so "?" opens the shortcut help at once', async () => {
  await signIn(tab, '1111');
  assert.ok(await focused('.main-area'));
  await tab.keyboard.press('?');
  await tab.locator('.shortcuts-card', { hasText: 'Keyboard Shortcuts' }).waitFor();
  await themeScreenshots(tab, join(screenshots, 'shortcuts-help'));
  await tab.keyboard.press('Escape');
  await tab.waitForSelector('.shortcuts-card', { state: 'detached' });
  assert.ok(await focused('.main-area'));
});

test('a cashier signed in lands on the register with the focus left in its search box', async () => {
  const cashier = await served.browser.context.newPage();
  await cashier.goto(served.page.url);
  await signIn(cashier, '3333', '.billing-layout');
  await cashier.waitForFunction(() => document.activeElement?.classList.contains('search-input'));
  await cashier.close();
});

test('the Change-PIN dialog takes the digits typed at once; Escape cancels it, Enter saves', async () => {
  await show('#/settings', '.user-row');
  const pinOf = async (name) => (await rows(`SELECT pin FROM users WHERE username = '${name}'`))[0];
  const cashierPin = await pinOf('Cashier');
  const adminPin = await pinOf('Admin');

  await tab.click('.user-row:has(.user-name:text-is("Cashier")) button[title="Change PIN"]');
  await tab.keyboard.type('8642');
  assert.equal(await tab.inputValue('.pin-prompt input[type="password"]'), '8642');
  await themeScreenshots(tab, join(screenshots, 'pin-prompt'));
  await tab.keyboard.press('Escape');
  await tab.waitForSelector('.pin-prompt', { state: 'detached' });
  assert.ok(await focused('.user-row:has(.user-name:text-is("Cashier")) button[title="Change PIN"]'));

  await tab.click('.user-row:has(.user-name:text-is("Admin")) button[title="Change PIN"]');
  await tab.keyboard.type('9753');
  await tab.keyboard.press('Enter');
  await tab.locator('.toast', { hasText: 'PIN updated successfully' }).waitFor();
  for (const start = Date.now(); (await pinOf('Admin')) === adminPin && Date.now() - start < 10_000;)
    await tab.waitForTimeout(100);
  // Saves land in order: once the second PIN is stored, the cancelled one would have been too.
  assert.notEqual(await pinOf('Admin'), adminPin);
  assert.equal(await pinOf('Cashier'), cashierPin);
});

test('the salesman form takes the name typed at once and a pasted phone whole; Escape leaves it open', async () => {
  await show('#/salesmen', '.page-header');
  const register = tab.locator('.page-header button', { hasText: 'Register Salesman' });
  await register.click();
  await tab.keyboard.type('Ravi');
  await tab.keyboard.press('Tab');
  await tab.keyboard.insertText('98-765 43210');
  assert.equal(await tab.inputValue('.salesman-dialog input[name=name]'), 'Ravi');
  assert.equal(await tab.inputValue('.salesman-dialog input[name=phone]'), '9876543210');
  await themeScreenshots(tab, join(screenshots, 'salesman-form'));
  await tab.keyboard.press('Escape');
  assert.equal(await tab.inputValue('.salesman-dialog input[name=name]'), 'Ravi');
  await tab.locator('.salesman-actions button', { hasText: 'Cancel' }).click();
  await tab.waitForSelector('.salesman-dialog', { state: 'detached' });

  await register.click();
  await tab.keyboard.type('Meena');
  await tab.keyboard.press('Tab');
  await tab.keyboard.insertText('98-765 43210');
  await tab.locator('.salesman-actions button', { hasText: 'Register Salesman' }).click();
  assert.equal(
    await storedValue(tab, "SELECT group_concat(name || ':' || phone) FROM salesmen", 'Meena:9876543210'),
    'Meena:9876543210',
  );
});

test('the customer form takes the name typed at once and keeps a pasted phone whole', async () => {
  await show('#/customers', '.customers-page');
  await tab.getByRole('button', { name: 'New Customer' }).click();
  await tab.keyboard.type('Asha');
  await tab.keyboard.press('Tab');
  await tab.keyboard.insertText('98-765 43210');
  assert.equal(await tab.inputValue('#customer-phone'), '9876543210');
  await themeScreenshots(tab, join(screenshots, 'customer-form'));
  await tab.getByRole('button', { name: 'Save Customer' }).click();
  assert.equal(await storedValue(tab, "SELECT phone FROM customers WHERE name = 'Asha'", '9876543210'), '9876543210');
});

test('the expense and loyalty dialogs take the figures typed the moment they open', async () => {
  await show('#/expenses', '.expenses-page');
  await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
  await tab.keyboard.type('99.5');
  assert.equal(await tab.inputValue('#expense-amount'), '99.5');
  await themeScreenshots(tab, join(screenshots, 'expense-form'));
  await tab.getByRole('button', { name: 'CANCEL' }).click();
  await tab.waitForSelector('.expense-dialog', { state: 'detached' });

  await show('#/loyalty', '.loyalty-page');
  await tab.getByRole('button', { name: 'Configure global loyalty rules' }).click();
  await tab.getByRole('button', { name: 'Tier Thresholds' }).click();
  await tab.keyboard.press('Control+A');
  await tab.keyboard.type('26000');
  assert.equal(await tab.inputValue('#loyalty-silver_threshold'), '26000');
  await themeScreenshots(tab, join(screenshots, 'loyalty-dialog'));
  await tab.getByRole('button', { name: 'Cancel Action' }).click();
  await tab.waitForSelector('.modal-content-loyalty', { state: 'detached' });
});

test("the label preview's quantity is typed as a whole number and names the queue button", async () => {
  await show('#/inventory', '.inventory-page');
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), ['Label Tea']);
  await tab.click('button[title="Print label"]');
  await tab.waitForSelector('.label-preview');
  assert.ok(await focused('#label-preview-qty'));
  await tab.keyboard.press('Control+A');
  await tab.keyboard.type('12');
  await tab.locator('.label-preview button', { hasText: 'Add 12x to Queue' }).waitFor();
  await themeScreenshots(tab, join(screenshots, 'label-preview'));
  await tab.click('.label-preview button[aria-label="Close"]');
  await tab.waitForSelector('.label-preview', { state: 'detached' });
});
