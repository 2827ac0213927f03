// The signed-in application in Chromium: start-up, the routes under the role rule, the Ctrl keys,
// the stock-alert bell and the supervisor dialog, and the layout's look in two themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  padEnter,
  pageCaughtUp,
  rewriteStoredImage,
  screenSettled,
  screenshots,
  servedPageAndBrowser,
  signIn,
  watchConsole,
} from './browser.mjs';

const served = servedPageAndBrowser();

async function openPage({ colorScheme = 'light', init } = {}) {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.emulateMedia({ colorScheme });
  if (init) await tab.addInitScript(init);
  await tab.goto(served.page.url);
  return { tab, lines };
}

const heading = (tab, text) => tab.locator('.page-title', { hasText: text }).waitFor({ timeout: 5_000 });
const path = (tab) => tab.evaluate(() => location.hash);
const cleanConsole = (lines) => assert.ok(!lines.some((line) => /Refused|pageerror/.test(line)), lines.join('\n'));

// Every hash the page moves to, and each Ctrl key press with whether the page took it over.
function recordNavigation() {
  window.visited = [];
  window.ctrlPresses = [];
  window.engineActions = [];
  addEventListener('hashchange', (event) => window.visited.push(new URL(event.newURL).hash));
  addEventListener('keydown', (event) => {
    if (event.ctrlKey && event.key !== 'Control') {
      setTimeout(() => window.ctrlPresses.push([event.key, event.defaultPrevented]));
    }
  });
  for (const action of ['copy', 'cut', 'beforeprint', 'beforeunload']) {
    addEventListener(action, () => window.engineActions.push(action));
  }
}

test('the splash shows the product name and ends on the PIN screen', async () => {
  const { tab, lines } = await openPage({
    init: () => {
      window.splashTexts = [];
      new MutationObserver(() => {
        const text = document.querySelector('.splash-text')?.textContent;
        if (text && !window.splashTexts.includes(text)) window.splashTexts.push(text);
      }).observe(document, { childList: true, subtree: true });
    },
  });
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  assert.deepEqual(await tab.evaluate(() => window.splashTexts), ['Tillwick Enterprise']);
  assert.equal(await tab.locator('.splash-screen').count(), 0);
  cleanConsole(lines);
  await tab.close();
});

test('a failing engine still ends the splash on the PIN screen', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(recordNavigation);
  await tab.route('**/*.wasm', (route) => route.fulfill({ status: 404, body: 'not here' }));
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  assert.equal(await tab.locator('.splash-screen').count(), 0);
  assert.ok(
    lines.some((line) => line.startsWith('[App] Database initialisation failed:')),
    lines.join('\n'),
  );
  // Ctrl keys belong to the signed-in application alone.
  await tab.keyboard.press('Control+d');
  await tab.waitForFunction(() => window.ctrlPresses.length === 1);
  await pageCaughtUp(tab);
  assert.equal(await path(tab), '');
  assert.ok(await tab.isVisible('.pin-login-screen'));
  await tab.close();
});

test('Ctrl+E opens the expenses, and a reload keeps the screen and the user', async () => {
  const { tab, lines } = await openPage();
  await signIn(tab, '1111');
  assert.equal(await path(tab), '#/dashboard');
  await tab.keyboard.press('Control+e');
  await tab.getByText('Expense Management').waitFor();
  assert.equal(await path(tab), '#/expenses');
  await tab.reload();
  await tab.getByText('Expense Management').waitFor({ timeout: 20_000 });
  assert.equal(await tab.textContent('.user-button-name'), 'Owner');
  assert.equal(await tab.locator('.pin-login-screen').count(), 0);
  cleanConsole(lines);
  await tab.close();
});

test('a cashier lands on the register and an address typed does not open another screen', async () => {
  const { tab } = await openPage({ init: recordNavigation });
  await signIn(tab, '3333');
  // The register has no page heading: its layout stands for it.
  await tab.waitForSelector('.billing-layout', { timeout: 5_000 });
  assert.equal(await path(tab), '#/billing');
  assert.deepEqual(await tab.locator('.nav-item').allTextContents(), ['BillingCtrl+B']);
  await tab.goto(`${served.page.url}#/inventory`);
  // The address was taken, and whatever the page did about it is on the screen.
  await tab.waitForFunction(() => window.visited.includes('#/inventory'));
  await pageCaughtUp(tab);
  assert.equal(await path(tab), '#/billing');
  assert.equal(await tab.textContent('.topbar-title'), 'Billing');
  assert.equal(await tab.locator('.billing-layout').count(), 1);
  await tab.keyboard.press('Control+i');
  await tab.waitForFunction(() => window.ctrlPresses.length === 1);
  await pageCaughtUp(tab);
  assert.equal(await path(tab), '#/billing');
  assert.deepEqual(await tab.evaluate(() => window.ctrlPresses), [['i', false]]);
  await tab.close();
});

test('a path in other letters is no screen: it falls to the dashboard, whose entry is active', async () => {
  const { tab } = await openPage();
  await signIn(tab, '1111');
  await tab.goto(`${served.page.url}#/INVENTORY`);
  await heading(tab, 'Executive Dashboard');
  await tab.waitForFunction(() => location.hash === '#/dashboard');
  assert.equal(await tab.textContent('.topbar-title'), 'Dashboard');
  assert.deepEqual(await tab.locator('.nav-item.active').allTextContents(), ['DashboardCtrl+D']);
  await tab.close();
});

test('the bell: nothing on a new database, then one product at 2 of 5 as a warning', async () => {
  const { tab, lines } = await openPage();
  await signIn(tab, '1111');
  const bell = tab.locator('button[aria-label="Stock Alerts"]');
  await pageCaughtUp(tab); // the bell's first read, made as the layout appears, has answered
  assert.equal(await tab.locator('.notif-badge').count(), 0);
  await bell.click();
  assert.equal(await tab.textContent('.stock-alerts-list'), 'All products are well-stocked ✓');
  assert.equal(await tab.getByRole('button', { name: 'Manage Inventory' }).count(), 0);
  await tab.screenshot({ path: join(screenshots, 'stock-alerts-empty-light.png'), animations: 'disabled' });
  // The backdrop lies over the whole window, the sidebar included: a click there only closes.
  const [backdrop, sidebar] = await Promise.all(
    ['.dropdown-backdrop', '.sidebar'].map((selector) => tab.locator(selector).boundingBox()),
  );
  assert.deepEqual(backdrop, { x: 0, y: 0, width: 1280, height: 820 });
  assert.ok(sidebar.x >= backdrop.x && sidebar.x + sidebar.width <= backdrop.x + backdrop.width, 'over the sidebar');
  const customers = await tab.locator('.nav-item', { hasText: 'Customers' }).boundingBox();
  const topElement = await tab.evaluate(
    ([x, y]) => document.elementFromPoint(x, y).className,
    [customers.x + customers.width / 2, customers.y + customers.height / 2],
  );
  assert.equal(topElement, 'dropdown-backdrop');
  await tab.mouse.click(customers.x + customers.width / 2, customers.y + customers.height / 2);
  await tab.locator('.dropdown-menu').waitFor({ state: 'detached' });
  assert.equal(await path(tab), '#/dashboard');
  await bell.click();
  await tab.locator('.dropdown-menu').waitFor();

  await rewriteStoredImage(tab, 'UPDATE products SET stock_quantity = 2, reorder_point = 5 WHERE id = 1');
  await tab.reload();
  await tab.locator('.notif-badge', { hasText: '1' }).waitFor({ timeout: 20_000 });
  await bell.click();
  const row = tab.locator('.stock-alert');
  assert.equal(await row.count(), 1);
  assert.equal(await row.locator('.stock-alert-name').textContent(), 'Classic White T-Shirt');
  assert.equal(await row.locator('.stock-alert-level').textContent(), '2 left');
  assert.match(await row.locator('.stock-alert-detail').textContent(), /^Reorder at 5 • /);
  const colours = await tab.evaluate(() => ({
    dot: getComputedStyle(document.querySelector('.stock-alert-dot')).backgroundColor,
    yellow: getComputedStyle(document.body).getPropertyValue('--yellow').trim(),
  }));
  const probe = await tab.evaluate((yellow) => {
    const element = document.createElement('i');
    element.style.color = yellow;
    document.body.append(element);
    const value = getComputedStyle(element).color;
    element.remove();
    return value;
  }, colours.yellow);
  assert.equal(colours.dot, probe, 'a warning has the yellow dot');
  await tab.screenshot({ path: join(screenshots, 'stock-alerts-light.png'), animations: 'disabled' });
  await tab.getByRole('button', { name: 'Manage Inventory' }).click();
  await heading(tab, 'Inventory Hub');
  assert.equal(await tab.locator('.dropdown-menu').count(), 0);
  cleanConsole(lines);
  await tab.close();
});

test('the supervisor dialog refuses a cashier’s PIN, accepts an administrator’s, and never asks an administrator', async () => {
  const { tab } = await openPage();
  await signIn(tab, '3333');
  await tab.evaluate(() => window.dispatchEvent(new Event('requireAdminAuth')));
  await tab.waitForSelector('.admin-auth');
  await padEnter(tab, '.admin-auth', '3333', 'VERIFY');
  await tab.getByText('Invalid Admin PIN').waitFor();
  await padEnter(tab, '.admin-auth', '2222', 'VERIFY');
  await tab.waitForSelector('.admin-auth', { state: 'detached' });

  await tab.evaluate(() => sessionStorage.clear());
  await tab.reload();
  await signIn(tab, '2222');
  await tab.evaluate(() => window.dispatchEvent(new Event('requireAdminAuth')));
  await pageCaughtUp(tab);
  assert.equal(await tab.locator('.admin-auth').count(), 0);
  await tab.close();
});

test('Ctrl+C, Ctrl+X, Ctrl+P and Ctrl+R open their screens instead of the engine’s actions', async () => {
  const { tab, lines } = await openPage({ init: recordNavigation });
  let loads = 0;
  tab.on('load', () => (loads += 1));
  // On the PIN screen the engine still copies: the recorder sees it.
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await tab.evaluate(() => getSelection().selectAllChildren(document.querySelector('.pin-login-screen')));
  await tab.keyboard.press('Control+c');
  await tab.waitForFunction(() => window.engineActions.includes('copy'));
  await tab.evaluate(() => {
    window.engineActions.length = 0;
    window.ctrlPresses.length = 0;
    getSelection().removeAllRanges();
  });
  await signIn(tab, '1111');
  await heading(tab, 'Dashboard');
  await tab.evaluate(() => (window.stayed = true));
  for (const [key, opened] of [
    ['c', '#/customers'],
    ['x', '#/settings'],
    ['p', '#/pnl'],
    ['r', '#/reports'],
  ]) {
    // A selection, so that a copy or cut would have something to take.
    await tab.evaluate(() => getSelection().selectAllChildren(document.querySelector('.topbar-title')));
    const seen = await tab.evaluate(() => window.visited.length);
    await tab.keyboard.press(`Control+${key}`);
    await tab.waitForFunction((count) => window.visited.length > count, seen);
    assert.equal(await tab.evaluate((count) => window.visited[count], seen), opened);
  }
  await heading(tab, 'Performance Analytics');
  // Each press is noted a turn after its keydown, which a busy machine may put after the move.
  await tab.waitForFunction(() => window.ctrlPresses.length >= 4);
  assert.deepEqual(await tab.evaluate(() => window.ctrlPresses), [
    ['c', true],
    ['x', true],
    ['p', true],
    ['r', true],
  ]);
  assert.deepEqual(await tab.evaluate(() => window.engineActions), []);
  assert.equal(await tab.evaluate(() => window.stayed), true);
  assert.equal(loads, 0, 'no reload');
  // Ctrl+X reached the settings screen before Ctrl+P moved on.
  assert.deepEqual(await tab.evaluate(() => window.visited), [
    '#/dashboard',
    '#/customers',
    '#/settings',
    '#/pnl',
    '#/reports',
  ]);
  cleanConsole(lines);
  await tab.close();
});

test('signing out and in again starts no second currency timer', async () => {
  const { tab } = await openPage({
    init: () => {
      window.minuteTimers = 0;
      const original = window.setInterval;
      window.setInterval = (handler, delay, ...rest) => {
        if (delay === 60_000) window.minuteTimers += 1;
        return original(handler, delay, ...rest);
      };
    },
  });
  tab.on('dialog', (dialog) => dialog.accept());
  await signIn(tab, '1111');
  assert.equal(await tab.evaluate(() => window.minuteTimers), 1);
  await tab.click('.user-button');
  await tab.waitForSelector('.pin-login-screen');
  await signIn(tab, '2222');
  await pageCaughtUp(tab); // the layout's effects, which start the service, have run
  assert.equal(await tab.evaluate(() => window.minuteTimers), 1);
  await tab.close();
});

test('the layout in the light and dark themes', async () => {
  for (const theme of ['light', 'dark']) {
    const { tab, lines } = await openPage();
    await tab.evaluate((chosen) => {
      localStorage.setItem('tillwick-theme', JSON.stringify({ state: { theme: chosen }, version: 0 }));
    }, theme);
    await tab.reload();
    await signIn(tab, '1111');
    await tab.keyboard.press('Control+e');
    await tab.getByText('Expense Management').waitFor();
    await screenSettled(tab); // the page's entry transition has ended
    await tab.mouse.move(0, 0);
    await tab.screenshot({ path: join(screenshots, `layout-${theme}.png`), animations: 'disabled' });
    assert.equal(await tab.evaluate(() => document.documentElement.dataset.theme), theme);
    await tab.click('.sidebar-collapse-btn');
    await screenSettled(tab);
    await tab.click('button[aria-label="Stock Alerts"]');
    await tab.screenshot({ path: join(screenshots, `layout-collapsed-${theme}.png`), animations: 'disabled' });
    assert.equal(await tab.locator('.nav-label').count(), 0);
    cleanConsole(lines);
    await tab.close();
  }
});
