// Debian's Chromium, driven by Playwright; never a downloaded browser.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const flags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A browser with a fresh profile; `close()` also removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tillwick-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: flags,
    viewport: { width: 1280, height: 820 },
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Collects the page's console lines and the policy's refusals.
export function watchConsole(page) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  return lines;
}

// Signs in on the PIN screen by keyboard and waits for the screen that follows.
export async function signIn(tab, pin, next = '.placeholder-screen') {
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await tab.keyboard.type(pin);
  await tab.keyboard.press('Enter');
  await tab.waitForSelector(next, { timeout: 5_000 });
}
