// A product priced inside the desktop host under Xvfb, its name and prices typed key by key through
// WebKitWebDriver as an administrator types them, one with a grouping comma; afterwards
// tillwick.sqlite on disk holds the prices as they were meant.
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

test('a selling price and an MRP of "1,250" typed key by key inside the host are stored as meant', async () => {
  const session = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  // Tall enough for the whole product form.
  await session.resizeWindow(1280, 1000);
  for (const key of [...'2222', 'SIGN IN']) await session.click(button(key, 'pin-login-screen'));
  await session.click(`//*[${withClass('nav-item')}][contains(., 'Inventory')]`);
  await session.click(button('New Item', 'inventory-page'));

  const name = 'Host Typed Price';
  await session.typeInto('#product-name', name);
  await session.click('#product-selling-price');
  await session.pressWithControl('a');
  await session.typeInto('#product-selling-price', '12.50');
  await session.click('#product-mrp');
  await session.pressWithControl('a');
  await session.typeInto('#product-mrp', '1,250');
  assert.deepEqual(
    await session.read(
      "return ['#product-name', '#product-selling-price', '#product-mrp'].map((field) => document.querySelector(field).value)",
    ),
    [name, '12.50', '1,250'],
  );
  await session.click(button('Save Product', 'product-dialog'));
  await session.waitFor(
    "return [...document.querySelectorAll('.toast')].some((toast) => toast.textContent === 'Product added to inventory')",
    'the saved product',
  );
  const saved = `SELECT COUNT(*) FROM products WHERE name = '${name}'`;
  await until(() => existsSync(home.database) && rows(saved)[0] === '1', 20_000, 'the product on disk');
  await session.end();

  assert.deepEqual(rows(`SELECT selling_price, mrp FROM products WHERE name = '${name}'`), ['12.5|1250.0']);
});
