// Debian's Chromium, driven by Playwright; never a downloaded browser.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startPageServer } from '../scripts/serve-page.mjs';

const flags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A browser with a fresh profile; `close()` also removes the profile. `options` add to the
// context's (a time zone and locale, for instance).
export async function launchBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tillwick-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: flags,
    viewport: { width: 1280, height: 820 },
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A browser whose pages reach nothing but this machine's loopback servers.
export async function launchOfflineBrowser(options = {}) {
  const browser = await launchBrowser(options);
  await browser.context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  return browser;
}

// Where the browser tests put their screenshots.
export const screenshots = join(import.meta.dirname, '../build/screenshots');

// The set-up of a browser test file: the built page served on loopback (`page`), with
// `harness: true` the test harness too (`harness`), and a fresh browser (`browser`) that reaches
// only loopback unless `online: true`; `options` add to its context's. `setUp` then runs with
// them, in the same hook (the runner starts a file's own hooks side by side). Started before the
// file's tests and ended after them.
export function servedPageAndBrowser({ harness = false, online = false, ...options } = {}, setUp = async () => {}) {
  const served = {};
  before(async () => {
    served.page = await startPageServer();
    if (harness) served.harness = await startPageServer({ root: join(import.meta.dirname, '../build/e2e-harness') });
    served.browser = await (online ? launchBrowser : launchOfflineBrowser)(options);
    mkdirSync(screenshots, { recursive: true });
    await setUp(served);
  });
  after(async () => {
    await served.browser?.close();
    served.page?.server.close();
    served.harness?.server.close();
  });
  return served;
}

// Collects the page's console lines and the policy's refusals.
export function watchConsole(page) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  return lines;
}

// Signs in on the PIN screen by keyboard and waits for the screen that follows.
export async function signIn(tab, pin, next = '.app-layout') {
  await tab.waitForSelector('.pin-login-screen', { timeout: 60_000 });
  await tab.keyboard.type(pin);
  await tab.keyboard.press('Enter');
  // The screen the PIN leads to, or the refusal that says it leads nowhere; however long a busy
  // machine takes over the PIN's hashes (the test's own time limit bounds the wait).
  await tab.locator(`${next}, .toast:has-text("Invalid PIN")`).first().waitFor({ timeout: 0 });
  if (await tab.locator('.toast:has-text("Invalid PIN")').count()) throw new Error(`the PIN ${pin} was refused`);
}

// Waits until the page has caught up: every task queued before this one has run with its
// microtasks, two frames have been drawn and the effects they ran have had their turn. A
// handler that would have changed the screen (a key's, an answered question's) has then run and
// its change is drawn, however slowly a busy machine runs the page.
export function pageCaughtUp(tab) {
  return tab.evaluate(
    () =>
      new Promise((resolve) =>
        setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve)))),
      ),
  );
}

// Waits until the screen stands still for a screenshot: the page has caught up and every
// transition and animation that ends has ended (the charts draw without one).
export async function screenSettled(tab) {
  await pageCaughtUp(tab);
  await tab.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
        .map((animation) => animation.finished.catch(() => {})),
    ),
  );
  await pageCaughtUp(tab);
}

// Enters digits and the action on the number pad inside `scope`.
export async function padEnter(tab, scope, digits, action) {
  for (const digit of digits) await tab.click(`${scope} .number-pad button:text-is("${digit}")`);
  await tab.click(`${scope} .number-pad button:text-is("${action}")`);
}

// A keyboard-wedge scan of `code`: its keys queued at once, `gapMs` (5) apart by their time
// stamps, as a scanner sends them however long the page takes over each key; with `enter`, the
// Enter a scanner ends its code with.
export async function scan(tab, code, { gapMs = 5, enter = false } = {}) {
  const cdp = await tab.context().newCDPSession(tab);
  const start = Date.now() / 1000;
  const at = (index) => start + (index * gapMs) / 1000;
  const enterKey = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 };
  try {
    await Promise.all([
      ...[...code].flatMap((key, index) => [
        cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, timestamp: at(index) }),
        cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, timestamp: at(index) + 0.002 }),
      ]),
      ...(enter
        ? [
            cdp.send('Input.dispatchKeyEvent', {
              type: 'keyDown',
              ...enterKey,
              text: '\r',
              timestamp: at(code.length),
            }),
            cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...enterKey, timestamp: at(code.length) + 0.002 }),
          ]
        : []),
    ]);
  } finally {
    await cdp.detach();
  }
}

// A PNG of one pixel, for a picture to upload.
export const onePixelPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

// An amount as the page shows it.
export const rupees = (amount, decimals = 0) =>
  `₹${Number(amount).toLocaleString('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals })}`;

// Rows of an image, read by the sqlite3 tool.
export function sqliteRows(bytes, sql) {
  const dir = mkdtempSync(join(tmpdir(), 'tillwick-image-'));
  try {
    const file = join(dir, 'image.sqlite');
    writeFileSync(file, Buffer.from(bytes));
    return execFileSync('sqlite3', [file, sql], { encoding: 'utf8' }).trim().split('\n');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The image of the IndexedDB copy, as bytes.
export async function storedImage(tab) {
  return tab.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('Tillwick_V2', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const get = open.result.transaction('persistence').objectStore('persistence').get('sqlite_binary');
          get.onsuccess = () => resolve(Array.from(get.result ?? []));
          get.onerror = () => reject(get.error);
        };
      }),
  );
}

// Changes the IndexedDB copy with the sqlite3 tool, for the page's next start (a reload). A new
// browser's copy is there once the page's first save has written it, which a busy machine delays.
export async function rewriteStoredImage(tab, sql) {
  const dir = mkdtempSync(join(tmpdir(), 'tillwick-rewrite-'));
  try {
    const file = join(dir, 'image.sqlite');
    let bytes = await storedImage(tab);
    for (const start = Date.now(); bytes.length === 0 && Date.now() - start < 20_000; await tab.waitForTimeout(100)) {
      bytes = await storedImage(tab);
    }
    writeFileSync(file, Buffer.from(bytes));
    execFileSync('sqlite3', [file, sql]);
    await putStoredImage(tab, Array.from(readFileSync(file)));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Makes an image the origin's IndexedDB copy, for the page to start from at its next load.
export async function putStoredImage(tab, bytes) {
  await tab.evaluate(
    (bytes) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('Tillwick_V2', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('persistence');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const put = open.result
            .transaction('persistence', 'readwrite')
            .objectStore('persistence')
            .put(new Uint8Array(bytes), 'sqlite_binary');
          put.onsuccess = () => resolve();
          put.onerror = () => reject(put.error);
        };
      }),
    bytes,
  );
}

// Screenshots of the page as it stands, `<path>-light.png` and `<path>-dark.png`, with the theme
// set where the theme store sets it (on the document and the body; the page reads the system's
// preference only when it starts, and a click on the theme buttons would move the focus), then
// back in the theme it had.
export async function themeScreenshots(tab, path) {
  const showTheme = (theme) =>
    tab.evaluate((chosen) => {
      const shown = document.documentElement.getAttribute('data-theme');
      for (const element of [document.documentElement, document.body]) element.setAttribute('data-theme', chosen);
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(shown))));
    }, theme);
  const before = await showTheme('light');
  for (const theme of ['light', 'dark']) {
    await showTheme(theme);
    await tab.screenshot({ path: `${path}-${theme}.png`, animations: 'disabled' });
  }
  await showTheme(before);
}
