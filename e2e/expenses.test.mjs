// The expenses screen on the built page: record, list, the budget warning, and a reload.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { screenshots, servedPageAndBrowser, signIn, watchConsole } from './browser.mjs';
import { typeInto } from './typing.mjs';

const served = servedPageAndBrowser();

async function until(condition, timeoutMs = 10_000) {
  for (const start = Date.now(); !condition() && Date.now() - start < timeoutMs;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Fills the dialog and saves; resolves with the toast that answers it, found by the `answer` it
// should give (toasts leave after a while, so no count of them tells which one is new).
async function record(tab, { amount, category, description }, answer) {
  await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
  await typeInto(tab.locator('#expense-amount'), [amount]);
  await tab.selectOption('#expense-category', { label: category });
  await tab.fill('#expense-description', description);
  await tab.getByRole('button', { name: 'SAVE EXPENSE' }).click();
  const toast = tab.locator('.toast', { hasText: answer });
  return { type: await toast.getAttribute('class'), text: await toast.textContent() };
}

// The list is read again after the toast, so each check waits for the row it expects.
const listed = (tab, description) => tab.locator('.expenses-table tbody tr', { hasText: description }).waitFor();
const rows = (tab) =>
  tab.$$eval('.expenses-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));

test('an expense recorded on the expenses screen is listed, warns over budget and survives a reload', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '1111');
  await tab.getByRole('link', { name: 'Expenses' }).click();
  await tab.waitForSelector('.expenses-page');
  await tab.getByText('No expenses recorded this month.').waitFor();

  const recorded = 'Expense recorded successfully';
  assert.deepEqual(
    await record(tab, { amount: '1200', category: 'UTILITIES (Budget: ₹10,000)', description: 'Power bill' }, recorded),
    { type: 'toast success', text: recorded },
  );
  const today = await tab.evaluate(() => new Date().toLocaleDateString('en-CA'));
  await listed(tab, 'Power bill');
  assert.deepEqual(await rows(tab), [[today, 'UTILITIES', 'Power bill', 'CASH', '₹1,200']]);

  const saves = () => lines.filter((line) => line === '[DB] Sync: IndexedDB updated').length;
  const savedBefore = saves();
  const overBudget = 'Budget limit for PETTY_CASH has been exceeded! Spent: ₹6,000 / Limit: ₹5,000';
  assert.deepEqual(
    await record(tab, { amount: '6000', category: 'PETTY_CASH (Budget: ₹5,000)', description: 'Repairs' }, overBudget),
    { type: 'toast error', text: overBudget },
  );
  await listed(tab, 'Repairs');
  assert.equal((await rows(tab)).length, 2);
  assert.equal(await tab.locator('.stat-value').first().textContent(), '₹7,200');
  await tab.screenshot({ path: join(screenshots, 'expenses-light.png'), animations: 'disabled' });

  await until(() => saves() > savedBefore);
  assert.ok(saves() > savedBefore, 'the last expense was saved');
  await tab.reload();
  await tab.waitForSelector('.expenses-table');
  assert.deepEqual(
    (await rows(tab)).map((cells) => cells.slice(1)),
    [
      ['PETTY_CASH', 'Repairs', 'CASH', '₹6,000'],
      ['UTILITIES', 'Power bill', 'CASH', '₹1,200'],
    ],
  );
  assert.ok(lines.includes('[DB] Loaded from IndexedDB'), lines.join('\n'));
  assert.ok(!lines.some((line) => /Refused|pageerror|failed/.test(line)), lines.join('\n'));

  await tab.evaluate(() => {
    localStorage.setItem('tillwick-theme', JSON.stringify({ state: { theme: 'dark' }, version: 0 }));
  });
  await tab.reload();
  await tab.waitForSelector('.expenses-table');
  await tab.screenshot({ path: join(screenshots, 'expenses-dark.png'), animations: 'disabled' });
  await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
  await tab.screenshot({ path: join(screenshots, 'expenses-dialog-dark.png'), animations: 'disabled' });
  await tab.close();
});
