// One store, one window, inside the desktop host under Xvfb: a second start on a store that a
// running host holds opens nothing and touches nothing of its folder, and every sale of the
// first reaches the file; a store file every check refuses stops the till, stays as it is, and
// is kept beside itself only once a new store is chosen, whose bills number on; a file of older
// shapes opens with every row.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { hostExecutable, makeHome, startDisplay, startDriver, startHost, until } from './desktopHost.mjs';
import { buttonIn, WebDriverSession } from './webDriver.mjs';

let display;
const started = [];

before(async () => {
  display = await startDisplay();
});

after(async () => {
  for (const { driver, home } of started) {
    await driver.stop();
    home.remove();
  }
  display?.stop();
});

async function startDriving(home = makeHome()) {
  const driver = await startDriver(display.display, home);
  started.push({ driver, home });
  const capabilities = { 'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] } };
  return { home, driver, session: await WebDriverSession.start(driver.url, capabilities) };
}

const human = { delay: 90 };
const rows = (file, query) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim().split('\n');
const withText = (name, text, scope) =>
  `//*[contains(concat(' ', @class, ' '), ' ${scope} ')]//*[contains(concat(' ', @class, ' '), ' ${name} ')]` +
  `[contains(., '${text}')]`;

async function signIn(session, pin) {
  for (const key of [...pin, 'SIGN IN']) await session.click(buttonIn('pin-login-screen', key));
  await session.find('.billing-layout');
}

// One card sale of the jeans, found by name as a person types it; resolves once the file holds
// `bills` bills.
async function sellJeans(session, database, bills) {
  await session.click('.search-input');
  await session.type('Denim', human);
  await session.click(withText('register-list-row', 'Blue Denim Jeans', 'search-results'));
  await session.waitFor("return document.querySelectorAll('.cart-line').length === 1", 'the line');
  await session.click(withText('payment-mode', 'Card', 'billing-layout'));
  await session.pressWithControl('s');
  await until(
    () => existsSync(database) && rows(database, 'SELECT COUNT(*) FROM bills')[0] === String(bills),
    30_000,
    `${bills} bills in the file`,
  );
  await session.waitFor("return document.querySelectorAll('.cart-line').length === 0", 'the next sale');
}

// The id of the first window that the search finds shown on the display, once there is one.
async function shownWindow(search) {
  let found;
  await until(
    () => {
      try {
        found = execFileSync('xdotool', ['search', '--onlyvisible', ...search], {
          env: { DISPLAY: display.display },
          encoding: 'utf8',
        }).split('\n')[0];
        return Boolean(found);
      } catch {
        return false; // none yet
      }
    },
    30_000,
    `a window: ${search.join(' ')}`,
  );
  return found;
}

// Every name in the folder with its size and time of change.
const folderState = (folder) =>
  readdirSync(folder)
    .sort()
    .map((name) => {
      const info = statSync(join(folder, name));
      return `${name} ${info.size} ${info.mtimeMs}`;
    });

test('a second start on a store the first holds opens nothing, touches nothing, and every sale of the first is in the file', async () => {
  const { home, session } = await startDriving();
  await session.resizeWindow(1280, 1000);
  await signIn(session, '3333');
  await sellJeans(session, home.database, 1);

  // As far as the folder shows, a save of the first is under way.
  writeFileSync(join(home.config, 'tillwick.sqlite.Ab12Cd'), 'half of a save');
  const before = folderState(home.config);
  const second = startHost(display.display, home);
  await second.line('Tillwick is already running');
  // Its notice stays until the cashier closes it.
  const notice = await shownWindow(['--pid', String(second.pid)]);
  execFileSync('xdotool', ['windowfocus', '--sync', notice, 'key', 'Return'], { env: { DISPLAY: display.display } });
  const { code, signal, stderr } = await second.ended;
  assert.deepEqual({ code, signal }, { code: 101, signal: null }, stderr);
  assert.equal(stderr.trim(), 'Tillwick is already running');
  assert.deepEqual(folderState(home.config), before);

  await sellJeans(session, home.database, 2);
  assert.deepEqual(rows(home.database, 'SELECT bill_number FROM bills ORDER BY id'), ['BILL-00001', 'BILL-00002']);
  await session.end();
});

test('a store file every check refuses stops the till as it is; a new store keeps it beside itself and numbers on', async () => {
  const { home, driver, session: first } = await startDriving();
  await first.find('.pin-login-screen');
  await until(() => existsSync(home.database), 30_000, 'the first save');
  await first.end();
  await driver.hostEnded();
  rows(home.database, "INSERT INTO bills (id, bill_number) VALUES (57, 'BILL-00057')");
  const refused = readFileSync(home.database).subarray(0, -1); // one byte short of its last page
  writeFileSync(home.database, refused);

  const session = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  await session.resizeWindow(1280, 1000);
  const told = await session.waitFor(
    "return document.querySelector('[role=alert]')?.textContent",
    'the stop screen',
    60_000,
  );
  assert.match(told, /The file tillwick\.sqlite was refused \(the stored image is damaged: /);
  assert.match(told, /the file is left as it is/);
  assert.equal(await session.read("return document.querySelectorAll('.pin-login-screen').length"), 0);
  assert.deepEqual(readFileSync(home.database), refused);

  // The choice asks in the host's own box; its Yes starts the new store.
  await session.click("//button[contains(., 'Start a new store')]");
  const question = await shownWindow(['--name', '^Start a new store$']);
  execFileSync('xdotool', ['windowfocus', '--sync', question, 'key', 'alt+y'], { env: { DISPLAY: display.display } });
  await session.find('.pin-login-screen');
  const kept = readdirSync(home.config).filter((name) => name.startsWith('tillwick.sqlite.refused-'));
  assert.equal(kept.length, 1, readdirSync(home.config).join(' '));
  assert.deepEqual(readFileSync(join(home.config, kept[0])), refused);
  await until(() => existsSync(home.database), 30_000, 'the new store in the file');
  // A new store is empty: the shop puts its product in, then sells.
  await signIn(session, '3333');
  await session.end();
  await driver.hostEnded();
  rows(
    home.database,
    "INSERT INTO products (name, selling_price, mrp, stock_quantity) VALUES ('Blue Denim Jeans', 1299, 1499, 5)",
  );
  const again = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  await again.resizeWindow(1280, 1000);
  await signIn(again, '3333');
  await sellJeans(again, home.database, 1);
  assert.deepEqual(rows(home.database, 'SELECT bill_number FROM bills'), ['BILL-00058']);
  await again.end();
});

test('a store file of older shapes opens with every row and id, and its owner signs in as the owner', async () => {
  const home = makeHome();
  execFileSync('sqlite3', [home.database], {
    input: `
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL, pin TEXT NOT NULL);
INSERT INTO users (username, pin) VALUES ('Owner', '1111'), ('Admin', '2222'), ('Ravi', '3333');
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, name TEXT, selling_price REAL DEFAULT 0,
  mrp REAL DEFAULT 0, stock_quantity INTEGER DEFAULT 0);
INSERT INTO products (name, selling_price, mrp, stock_quantity) VALUES ('Blue Denim Jeans', 1299, 1499, 5), (NULL, 10, 10, 1);
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL);
INSERT INTO customers (name, phone) VALUES ('Asha', '9800000001'), ('Asha Husband', '9800000001');
CREATE TABLE bills (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_number TEXT UNIQUE NOT NULL, net_amount REAL DEFAULT 0);
INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 35), ('BILL-00002', 50), ('BILL-00003', 1);
DELETE FROM bills WHERE id = 3;
CREATE TABLE bill_items (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_id INTEGER NOT NULL REFERENCES bills(id),
  product_id INTEGER NOT NULL REFERENCES products(id), product_name TEXT NOT NULL, total REAL NOT NULL);
`,
  });
  const { session } = await startDriving(home);
  await session.resizeWindow(1280, 1000);
  // The owner of the first shape is the owner still: every screen, Settings among them.
  for (const key of [...'1111', 'SIGN IN']) await session.click(buttonIn('pin-login-screen', key));
  await session.find('.nav-item[title="Settings"]');
  await session.click('.nav-item[title="Billing"]');
  await session.find('.billing-layout');
  await sellJeans(session, home.database, 3);
  assert.deepEqual(
    rows(
      home.database,
      "SELECT id || ' ' || bill_number || ' ' || COALESCE(created_at, 'never') FROM bills WHERE id < 3 ORDER BY id",
    ),
    ['1 BILL-00001 never', '2 BILL-00002 never'],
  );
  assert.deepEqual(rows(home.database, 'SELECT id FROM bills WHERE id > 2'), ['4']);
  assert.deepEqual(rows(home.database, "SELECT id || ' ' || phone FROM customers ORDER BY id"), [
    '1 9800000001',
    '2 9800000001',
  ]);
  assert.deepEqual(rows(home.database, "SELECT role FROM users WHERE username = 'Owner'"), ['SUPERADMIN']);
  await session.end();
});
