// An expense and its correction typed key by key inside the desktop host under Xvfb: the
// negative amount is stored in tillwick.sqlite on disk and the month's total falls by it, as
// in the browser.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { hostExecutable, makeHome, startDisplay, startDriver, until } from './desktopHost.mjs';
import { WebDriverSession } from './webDriver.mjs';

let display;
let driver;
let home;

before(async () => {
  display = await startDisplay();
  home = makeHome();
  driver = await startDriver(display.display, home);
});

after(async () => {
  await driver?.stop();
  home?.remove();
  display?.stop();
});

const rows = (query) => execFileSync('sqlite3', [home.database, query], { encoding: 'utf8' }).trim().split('\n');
const withClass = (name) => `contains(concat(' ', @class, ' '), ' ${name} ')`;
const button = (label, scope) => `//*[${withClass(scope)}]//button[normalize-space(.) = '${label}']`;

test('a negative expense typed inside the host corrects the month', async () => {
  const session = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  for (const key of [...'2222', 'SIGN IN']) await session.click(button(key, 'pin-login-screen'));
  await session.click(`//*[${withClass('nav-item')}][contains(., 'Expenses')]`);
  const record = async (amount, description) => {
    await session.click(button('RECORD EXPENSE', 'expenses-page'));
    await session.typeInto('#expense-amount', amount);
    await session.read(
      "const select = document.querySelector('#expense-category'); select.selectedIndex = 1; select.dispatchEvent(new Event('change', { bubbles: true }));",
    );
    await session.typeInto('#expense-description', description);
    await session.click(`//button[normalize-space(.) = 'SAVE EXPENSE']`);
    await session.waitFor(
      `return [...document.querySelectorAll('.expenses-table tbody tr')].some((row) => row.textContent.includes(${JSON.stringify(description)}))`,
      description,
    );
  };
  await record('15,000', 'Host shelf paint');
  await record('-13,500', 'Host correction');
  await session.waitFor(
    "return document.querySelector('.stat-value')?.textContent === '₹1,500'",
    "the month's total of ₹1,500",
  );
  const saved = "SELECT group_concat(amount, '|') FROM expenses";
  await until(() => existsSync(home.database) && rows(saved)[0] === '15000.0|-13500.0', 20_000, 'both on disk');
  await session.end();
  assert.deepEqual(rows(saved), ['15000.0|-13500.0']);
});
