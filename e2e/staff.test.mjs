// Sign-in in Chromium on the built page: PINs by keyboard and by pad, the owner's second factor
// from enrolment to sign-in and back, and where PINs and secrets may never appear.
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  padEnter,
  screenshots,
  servedPageAndBrowser,
  signIn,
  sqliteRows,
  storedImage,
  watchConsole,
} from './browser.mjs';
import { typeInto } from './typing.mjs';

const served = servedPageAndBrowser({ online: true });

// RFC 6238 with HMAC-SHA-1, written here apart from the core's, from the secret on the screen.
function totp(secret, timeMs = Date.now()) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  const bits = [...secret].map((c) => alphabet.indexOf(c).toString(2).padStart(5, '0')).join('');
  const key = Buffer.from(bits.match(/.{8}/g).map((byte) => parseInt(byte, 2)));
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(timeMs / 30_000)));
  const mac = createHmac('sha1', key).update(counter).digest();
  const offset = mac[19] & 0x0f;
  return String((mac.readUInt32BE(offset) & 0x7fffffff) % 1_000_000).padStart(6, '0');
}

async function openPage(colorScheme = 'light') {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.emulateMedia({ colorScheme });
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen, .app-layout', { timeout: 20_000 });
  return { tab, lines };
}

// Resolves once a save after this call has reached IndexedDB.
function nextSave(lines) {
  const before = lines.filter((line) => line === '[DB] Sync: IndexedDB updated').length;
  return async () => {
    for (const start = Date.now(); Date.now() - start < 10_000;) {
      if (lines.filter((line) => line === '[DB] Sync: IndexedDB updated').length > before) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail('no save reached IndexedDB');
  };
}

// The owner's sections stand on the settings screen.
async function openSettings(tab) {
  await tab.keyboard.press('Control+x');
  await tab.waitForSelector('.user-role-section');
}

const toast = (tab, text) => tab.locator('.toast', { hasText: text }).waitFor({ timeout: 5_000 });

// Ends the session by a reload without it; the top bar's sign-out has its own test.
async function signOut(tab) {
  await tab.evaluate(() => sessionStorage.clear());
  await tab.reload();
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
}

test('the owner signs in by keyboard and the cashier by pad; a wrong PIN is refused; a reload keeps the user', async () => {
  const { tab, lines } = await openPage();
  await tab.screenshot({ path: join(screenshots, 'pin-login-light.png') });
  await signIn(tab, '1111');
  await openSettings(tab);
  assert.ok(await tab.isVisible('.user-role-section'));
  assert.ok(await tab.isVisible('.two-factor-section'));
  await tab.locator('.user-role-section').screenshot({ path: join(screenshots, 'user-management-light.png') });
  await tab.locator('.two-factor-section').screenshot({ path: join(screenshots, 'two-factor-light.png') });

  await signOut(tab);
  await padEnter(tab, '.pin-login-screen', '9876', 'SIGN IN');
  await toast(tab, 'Invalid PIN');
  assert.equal(await tab.locator('.pin-dot.filled').count(), 0);
  await padEnter(tab, '.pin-login-screen', '33335', 'SIGN IN');
  await tab.waitForSelector('.app-layout');
  await tab.evaluate(() => (location.hash = '#/settings'));
  await tab.waitForSelector('.billing-layout');
  assert.equal(await tab.locator('.user-role-section').count(), 0, 'a cashier sees no owner sections');
  assert.deepEqual(JSON.parse(await tab.evaluate(() => sessionStorage.getItem('tillwick_session'))), {
    state: { user: { id: 3, username: 'Cashier', role: 'CASHIER', totp_enrolled: 0 } },
    version: 0,
  });

  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  // The supervisor dialog, as a cashier's guarded action would open it.
  await tab.evaluate(() => window.dispatchEvent(new Event('requireAdminAuth')));
  await tab.waitForSelector('.admin-auth');
  await tab.screenshot({ path: join(screenshots, 'admin-auth-light.png'), animations: 'disabled' });
  assert.ok(!lines.some((line) => /pageerror|Refused|3333|1111/.test(line)), lines.join('\n'));
  await tab.close();
});

test('the owner enrols a second factor, needs a code to sign in, and after disabling only the PIN', async () => {
  const { tab, lines } = await openPage('dark');
  const dialogs = [];
  tab.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.accept();
  });
  await signIn(tab, '1111');
  await openSettings(tab);

  // A cashier's PIN changed through the masked dialog, to look for afterwards.
  await tab.click('.user-row:has-text("Cashier") button[title="Change PIN"]');
  await tab.keyboard.type('8642');
  await tab.screenshot({ path: join(screenshots, 'change-pin-dark.png'), animations: 'disabled' });
  await tab.click('.pin-prompt button:text-is("OK")');
  await toast(tab, 'PIN updated successfully');

  // That PIN is the cashier's now: neither another user's change nor a new user may take it.
  await tab.click('.user-row:has-text("Admin") button[title="Change PIN"]');
  await tab.keyboard.type('8642');
  await tab.keyboard.press('Enter');
  await toast(tab, 'PIN already in use');
  await typeInto(tab.getByPlaceholder('e.g. John'), ['Ravi']);
  await typeInto(tab.getByPlaceholder('****'), ['8642']);
  // A new toast, whatever the one before still shows.
  await tab.evaluate(() => document.querySelectorAll('.toast').forEach((shown) => (shown.dataset.seen = '1')));
  await tab.click('button:text-is("Add User")');
  await tab.locator('.toast:not([data-seen])', { hasText: 'PIN already in use' }).waitFor();
  assert.equal(await tab.getByPlaceholder('e.g. John').inputValue(), 'Ravi');
  assert.equal(await tab.locator('.user-row', { hasText: 'Ravi' }).count(), 0);

  await tab.click('button:has-text("Set up 2FA")');
  await tab.waitForSelector('.qr-frame img[src^="data:image/png;base64,"]');
  // The picture's own pixels, not the size it is drawn at.
  const qrSize = await tab.$eval('.qr-frame img', (img) =>
    img.decode().then(() => [img.naturalWidth, img.naturalHeight]),
  );
  assert.deepEqual(qrSize, [256, 256]);
  const secret = await tab.textContent('.secret-text');
  assert.match(secret, /^[A-Z2-7]{32}$/);
  await tab.locator('.two-factor-section').screenshot({ path: join(screenshots, 'two-factor-setup-dark.png') });
  // Pasted as an authenticator app shows it, with a blank; Enter confirms.
  const shown = totp(secret);
  await tab.click('.code-input');
  await tab.keyboard.insertText(`${shown.slice(0, 3)} ${shown.slice(3)}`);
  assert.equal(await tab.inputValue('.code-input'), shown);
  assert.equal(await tab.locator('button:has-text("Confirm & Enable 2FA")').isEnabled(), true);
  const enrolled = nextSave(lines);
  await tab.keyboard.press('Enter');
  await toast(tab, '2FA enabled successfully');
  // The card says so at once, not only once the screen is left.
  await tab.locator('.two-factor-section', { hasText: '2FA is Active' }).waitFor();
  assert.equal(await tab.locator('button:has-text("Set up 2FA")').count(), 0);
  await enrolled();

  await signOut(tab);
  await signIn(tab, '1111', '.totp-verify-screen');
  await toast(tab, 'PIN accepted. Enter your 2FA code.');
  assert.match(await tab.textContent('.totp-verify-screen'), /User: Owner/);
  const near = new Set([-1, 0, 1].map((step) => totp(secret, Date.now() + step * 30_000)));
  const wrong = [5, 6, 7].map((step) => totp(secret, Date.now() + step * 30_000)).find((code) => !near.has(code));
  await padEnter(tab, '.totp-verify-screen', wrong, 'VERIFY');
  await tab.locator('.auth-error', { hasText: 'Invalid code. Try again.' }).waitFor();
  await tab.screenshot({ path: join(screenshots, 'totp-verify-dark.png') });
  // A reload at this step returns to the PIN screen.
  await tab.reload();
  await signIn(tab, '1111', '.totp-verify-screen');
  await padEnter(tab, '.totp-verify-screen', totp(secret), 'VERIFY');
  await toast(tab, '2FA verification successful');
  await tab.waitForSelector('.app-layout');
  await openSettings(tab);

  await tab.locator('text=2FA is Active').waitFor();
  await tab.locator('.two-factor-section').screenshot({ path: join(screenshots, 'two-factor-active-dark.png') });
  const saved = nextSave(lines);
  await tab.click('button:text-is("Disable 2FA")');
  await toast(tab, '2FA disabled');
  await saved();
  assert.deepEqual(dialogs, ['Disable 2FA? This reduces account security.']);
  await signOut(tab);
  await signIn(tab, '1111');

  // Saved: PINs, hashes and the secret live in `users` alone, and never in the console or the session.
  const image = await storedImage(tab);
  const session = await tab.evaluate(() => JSON.stringify({ ...sessionStorage }));
  const [hash] = sqliteRows(image, "SELECT pin FROM users WHERE username = 'Cashier'");
  assert.match(hash, /^pbkdf2-sha256\$\d+\$[0-9a-f]{32}\$[0-9a-f]{64}$/);
  const tables = sqliteRows(image, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'users'");
  assert.ok(tables.length >= 20, tables.join(' '));
  for (const table of tables) {
    const rows = sqliteRows(image, `SELECT * FROM "${table}"`).join('\n');
    for (const secretText of [secret, hash, '8642']) assert.ok(!rows.includes(secretText), `${secretText} in ${table}`);
  }
  for (const secretText of [secret, '8642', '1111']) {
    assert.ok(!session.includes(secretText), `${secretText} in the session`);
    assert.ok(!lines.some((line) => line.includes(secretText)), `${secretText} in the console`);
  }
  await tab.close();
});
