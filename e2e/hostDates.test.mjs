// A birthday typed into the desktop window's date fields as a person types it, X key events
// with Tab between its parts: the customer form's, in a dialog, takes the keys as the register's
// registration form does outside one, and the dialog's next field (the address) gets none.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { hostExecutable, makeHome, startDisplay, startDriver } from './desktopHost.mjs';
import { sendKeys, typeText } from './hostScanner.mjs';
import { WebDriverSession } from './webDriver.mjs';

let display;
let driver;
let home;
let session;

before(async () => {
  display = await startDisplay();
  home = makeHome();
  driver = await startDriver(display.display, home);
  session = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  await session.resizeWindow(1280, 1000);
});

after(async () => {
  await session?.end().catch(() => {});
  await driver?.stop();
  home?.remove();
  display?.stop();
});

const rows = (query) => execFileSync('sqlite3', [home.database, query], { encoding: 'utf8' }).trim().split('\n');
const withClass = (name) => `contains(concat(' ', @class, ' '), ' ${name} ')`;
const button = (label, scope) => `//*[${withClass(scope)}]//button[normalize-space(.) = '${label}']`;

// The birthday's keys: the month, Tab, the day, the year, each at a person's pace. Resolves with
// the field that had the focus after the Tab.
async function typeBirthday(field) {
  await session.read(`document.querySelector('${field}').focus()`);
  await typeText(display.display, '1');
  await sendKeys(display.display, 'Tab');
  const focused = await session.read('return document.activeElement?.name || document.activeElement?.id');
  await typeText(display.display, '08');
  await typeText(display.display, '2027');
  return focused;
}

// The customer stored under `name`, once there.
async function stored(name) {
  const query = `SELECT dob || ' | address ' || quote(address) FROM customers WHERE name = '${name}'`;
  for (const start = Date.now(); Date.now() - start < 30_000; await new Promise((r) => setTimeout(r, 200))) {
    const [row] = rows(query);
    if (row) return row;
  }
  return 'not stored';
}

test('a birthday typed with Tab between its parts is taken in the customer dialog as at the register', async () => {
  for (const key of [...'2222', 'SIGN IN']) await session.click(button(key, 'pin-login-screen'));

  await session.click(`//*[${withClass('nav-item')}][contains(., 'Billing')]`);
  await session.click(button('+ Register New Customer', 'customer-card'));
  await session.typeInto('.customer-register-form input[name=phone]', '9855500001');
  await session.typeInto('.customer-register-form input[name=name]', 'Host Registered');
  const tabbedOutside = await typeBirthday('.customer-register-form input[name=dob]');
  await session.click(button('Register', 'customer-register-form'));
  const outside = await stored('Host Registered');

  await session.click(`//*[${withClass('nav-item')}][contains(., 'Customers')]`);
  await session.click(button('New Customer', 'customers-page'));
  await session.typeInto('#customer-name', 'Host Dialog');
  await session.typeInto('#customer-phone', '9855500002');
  const tabbedInDialog = await typeBirthday('#customer-dob');
  await session.click(button('Save Customer', 'customer-dialog-actions'));
  const inDialog = await stored('Host Dialog');

  // The window's date field keeps its Tab for its parts in both; what it makes of the keys is
  // its own, and the same in a dialog, where the address takes none of them.
  assert.deepEqual([tabbedOutside, tabbedInDialog], ['dob', 'customer-dob']);
  assert.equal(inDialog, outside);
  assert.match(inDialog, /\| address ''$/);
});
