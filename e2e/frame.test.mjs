// The frame's shared services in Chromium: themes, toasts, questions, the shortcut help and the
// exchange rates; toasts on demand and the rate status on the harness's frame page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { pageCaughtUp, screenshots, servedPageAndBrowser, signIn, watchConsole } from './browser.mjs';

const { exchangeRateService } = JSON.parse(readFileSync(join(import.meta.dirname, '../manifest/config.json'), 'utf8'));
let rateService;
// What the fake rate service answers next, and the paths it was asked for.
const rateAnswers = [];
const rateRequests = [];

const served = servedPageAndBrowser({ harness: true }, async () => {
  // The configured rate service, answered by a fake one on loopback. The page's request is
  // still checked against the security policy before it is handed over.
  rateService = createServer((request, response) => {
    rateRequests.push(request.url);
    const [status, body] = rateAnswers.shift() ?? [503, ''];
    response.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
  });
  await new Promise((resolve) => rateService.listen(0, '127.0.0.1', resolve));
  const fake = `http://127.0.0.1:${rateService.address().port}`;
  await served.browser.context.route(`${exchangeRateService.origin}/**`, async (route) => {
    const { pathname } = new URL(route.request().url());
    await route.fulfill({ response: await route.fetch({ url: fake + pathname }) });
  });
});

after(async () => {
  rateService?.close();
});

async function openPage({ colorScheme = 'light', init } = {}) {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.emulateMedia({ colorScheme });
  if (init) await tab.addInitScript(init);
  await tab.goto(served.page.url);
  await signIn(tab, '1111');
  return { tab, lines };
}

async function openFrameServices() {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(`${served.harness.url}frame.html`);
  await tab.waitForSelector('.frame-services');
  return { tab, lines };
}

const themeOf = (tab) =>
  tab.evaluate(() => ({
    root: document.documentElement.dataset.theme,
    body: document.body.dataset.theme,
    background: getComputedStyle(document.body).backgroundColor,
    stored: localStorage.getItem('tillwick-theme'),
  }));

const cleanConsole = (lines) =>
  assert.ok(!lines.some((line) => /Refused|pageerror|Content Security Policy/.test(line)), lines.join('\n'));

test('each top-bar theme button sets data-theme and recolours the page', async () => {
  const { tab, lines } = await openPage({ colorScheme: 'dark' });
  // Nothing stored: the store's default `system` follows the dark preference.
  assert.equal((await themeOf(tab)).root, 'dark');
  const seen = new Map();
  for (const [label, id, resolved] of [
    ['Light', 'light', 'light'],
    ['Dark', 'dark', 'dark'],
    ['Ocean Blue', 'ocean', 'ocean'],
    ['Emerald', 'emerald', 'emerald'],
    ['High Contrast', 'high-contrast', 'high-contrast'],
    ['System', 'system', 'dark'],
  ]) {
    const before = (await themeOf(tab)).background;
    await tab.click(`button[aria-label="${label}"]`);
    const now = await themeOf(tab);
    assert.equal(now.root, resolved, label);
    assert.equal(now.body, resolved, label);
    assert.deepEqual(JSON.parse(now.stored), { state: { theme: id }, version: 0 });
    assert.equal(await tab.getAttribute(`button[aria-label="${label}"]`, 'aria-pressed'), 'true');
    if (id !== 'system') {
      assert.notEqual(now.background, before, `${label} changes the page colour`);
      seen.set(resolved, now.background);
    } else {
      assert.equal(now.background, seen.get('dark'));
    }
    await tab.mouse.move(0, 0);
    await tab.screenshot({ path: join(screenshots, `theme-${id}.png`), animations: 'disabled' });
  }
  assert.equal(new Set(seen.values()).size, 5, 'five themes, five page colours');
  cleanConsole(lines);
  await tab.close();
});

// Records, in order, each theme put on the document and the first screen put into the root.
function recordFirstFrames() {
  window.firstFrames = [];
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes' && record.target === document.documentElement) {
        window.firstFrames.push(`theme ${document.documentElement.dataset.theme}`);
      } else if (record.type === 'childList' && record.target.id === 'root' && record.addedNodes.length) {
        window.firstFrames.push('render');
      }
    }
  }).observe(document, { attributes: true, attributeFilter: ['data-theme'], childList: true, subtree: true });
}

test('the stored theme is on the document before the first render', async () => {
  const { tab } = await openPage({
    colorScheme: 'dark',
    init: () => {
      if (!sessionStorage.getItem('reloaded')) {
        localStorage.setItem('tillwick-theme', JSON.stringify({ state: { theme: 'midnight-violet' }, version: 0 }));
      }
    },
  });
  await tab.addInitScript(recordFirstFrames);
  assert.equal((await themeOf(tab)).root, 'midnight-violet');
  await tab.screenshot({ path: join(screenshots, 'theme-midnight-violet.png'), animations: 'disabled' });
  await tab.evaluate(() => sessionStorage.setItem('reloaded', '1'));
  await tab.click('button[aria-label="Emerald"]');
  await tab.reload();
  await tab.waitForSelector('.app-layout');
  const frames = await tab.evaluate(() => window.firstFrames);
  assert.deepEqual(frames.slice(0, 2), ['theme emerald', 'render'], frames.join(', '));

  // Nothing stored: light first, then the default `system` resolves to the dark preference.
  await tab.evaluate(() => localStorage.removeItem('tillwick-theme'));
  await tab.reload();
  await tab.waitForSelector('.app-layout');
  const fresh = await tab.evaluate(() => window.firstFrames);
  assert.deepEqual(fresh.slice(0, 2), ['theme light', 'render'], fresh.join(', '));
  assert.equal((await themeOf(tab)).root, 'dark');
  await tab.close();
});

// How long it stays is the page test's (fake timers); here: it shows, styled, and goes.
test('a toast appears at once and then leaves', async () => {
  const { tab, lines } = await openFrameServices();
  await tab.emulateMedia({ colorScheme: 'dark' });
  await tab.click('text=Show a toast');
  const toast = tab.locator('.toast-container .toast');
  await toast.waitFor({ state: 'visible', timeout: 500 });
  assert.equal(await toast.textContent(), 'The till is ready.');
  assert.equal(await toast.getAttribute('class'), 'toast success');
  await tab.screenshot({ path: join(screenshots, 'toast-dark.png') });
  await toast.waitFor({ state: 'detached', timeout: 10_000 });
  cleanConsole(lines);
  await tab.close();
});

// The sign-out question: No keeps the user signed in, Yes returns to the PIN screen.
test('a question outside the host uses the engine confirmation', async () => {
  const { tab } = await openPage();
  const asked = [];
  for (const answer of ['dismiss', 'accept']) {
    const shown = new Promise((resolve) =>
      tab.once('dialog', async (dialog) => {
        asked.push([dialog.type(), dialog.message()]);
        await dialog[answer]();
        resolve();
      }),
    );
    await tab.click('.user-button');
    await shown;
    if (answer === 'dismiss') {
      await pageCaughtUp(tab);
      assert.ok(await tab.isVisible('.app-layout'), 'No keeps the user signed in');
      assert.equal(await tab.textContent('.user-button-name'), 'Owner');
    }
  }
  await tab.waitForSelector('.pin-login-screen', { timeout: 2_000 });
  assert.deepEqual(asked, [
    ['confirm', 'Are you sure you want to log out?'],
    ['confirm', 'Are you sure you want to log out?'],
  ]);
  assert.equal(
    await tab.evaluate(() => sessionStorage.getItem('tillwick_session')),
    JSON.stringify({ state: { user: null }, version: 0 }),
  );
  await tab.close();
});

test('a question inside the host goes to its message box', async () => {
  const { tab } = await openPage({
    init: () => {
      window.hostCalls = [];
      window.__TILLWICK_HOST__ = {
        invoke: async (command, args) => {
          window.hostCalls.push([command, args]);
          if (command === 'plugin:dialog|message') return 'No';
          if (command === 'plugin:fs|read_file') return null; // no store file yet
          throw new Error(`not in this test: ${command}`);
        },
      };
    },
  });
  await tab.click('.user-button');
  await tab.waitForFunction(() => window.hostCalls.some(([command]) => command === 'plugin:dialog|message'));
  await pageCaughtUp(tab); // the answer has reached the question's caller
  assert.ok(await tab.isVisible('.app-layout'), 'No keeps the user signed in');
  const calls = await tab.evaluate(() => window.hostCalls.filter(([command]) => command === 'plugin:dialog|message'));
  assert.deepEqual(calls, [
    [
      'plugin:dialog|message',
      { message: 'Are you sure you want to log out?', title: 'Log Out', kind: 'warning', buttons: 'YesNo' },
    ],
  ]);
  await tab.close();
});

test('"?" opens the shortcut help outside a text field, not inside one', async () => {
  const { tab, lines } = await openPage({ colorScheme: 'dark' });
  const overlay = tab.locator('.shortcuts-overlay');
  await tab.click('.page-title');
  await tab.keyboard.press('?');
  await overlay.waitFor({ state: 'visible', timeout: 1_000 });
  assert.match(
    await overlay.textContent(),
    /⌨️ Keyboard Shortcuts.*Navigation.*Dashboard.*Billing Screen.*Close Modal/s,
  );
  await tab.screenshot({ path: join(screenshots, 'shortcut-help-dark.png') });
  await tab.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached', timeout: 1_000 });

  await tab.keyboard.press('?');
  await overlay.waitFor({ state: 'visible', timeout: 1_000 });
  await tab.keyboard.press('?');
  await overlay.waitFor({ state: 'detached', timeout: 1_000 });

  await tab.keyboard.press('Control+e');
  await tab.getByRole('button', { name: 'RECORD EXPENSE' }).click();
  await tab.focus('#expense-description');
  await tab.keyboard.type('a?');
  await pageCaughtUp(tab);
  assert.equal(await overlay.count(), 0);
  assert.equal(await tab.inputValue('#expense-description'), 'a?');
  // A dialog with a field keeps the Ctrl keys from the page: the half-typed form stays.
  await tab.keyboard.press('Control+i');
  await pageCaughtUp(tab);
  assert.equal(await tab.textContent('.topbar-title'), 'Expenses');
  assert.equal(await tab.inputValue('#expense-description'), 'a?');
  // The open dialog holds the focus; closed, the buttons behind it take it again.
  await tab.getByRole('button', { name: 'CANCEL' }).click();

  await tab.focus('.user-button');
  await tab.keyboard.press('?');
  await overlay.waitFor({ state: 'visible', timeout: 1_000 });
  // The help only shows: its Ctrl keys reach the page, which changes under it.
  await tab.keyboard.press('Control+i');
  await tab.waitForFunction(() => document.querySelector('.topbar-title')?.textContent === 'Inventory');
  assert.ok(await overlay.isVisible(), 'the help stays open');
  await tab.click('.shortcuts-overlay button[aria-label="Close"]');
  await overlay.waitFor({ state: 'detached', timeout: 1_000 });
  cleanConsole(lines);
  await tab.close();
});

test('rates come from the configured service under the policy and are cached', async () => {
  // The signed-in pages of the tests before asked the service too.
  rateRequests.length = 0;
  const { tab, lines } = await openFrameServices();
  const status = tab.locator('.rates-status');
  assert.equal(await status.textContent(), 'idle');

  rateAnswers.push([200, { result: 'success', base_code: 'INR', rates: { INR: 1, USD: 0.012 } }]);
  await tab.click('text=Refresh rates');
  await tab.locator('.rates-status', { hasText: 'connected' }).waitFor({ timeout: 5_000 });
  assert.deepEqual(rateRequests, ['/v6/latest/INR']);
  const cached = JSON.parse(await tab.evaluate(() => localStorage.getItem('tillwick_currency_rates_v1')));
  assert.deepEqual(
    [cached.base, cached.rates, cached.source],
    ['INR', { INR: 1, USD: 0.012 }, exchangeRateService.provider],
  );

  // The service failing twice: the cache stands.
  rateAnswers.push([503, {}], [200, { result: 'error' }]);
  await tab.click('text=Refresh rates');
  await tab.locator('.rates-status', { hasText: 'cached' }).waitFor({ timeout: 5_000 });
  assert.equal(rateRequests.length, 3);
  assert.ok(!lines.some((line) => /Refused|pageerror|Content Security Policy/.test(line)), lines.join('\n'));
  await tab.close();
});
