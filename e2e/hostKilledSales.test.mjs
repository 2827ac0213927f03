// Steady selling inside the desktop host, killed at random moments: after every restart
// tillwick.sqlite holds each sale whose success toast appeared, and no bill number is given to
// two different sales. Each sale is told apart by its tendered cash.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { fakeOpener, hostExecutable, makeHome, startDisplay, startDriver, until } from './desktopHost.mjs';
import { buttonIn, WebDriverSession } from './webDriver.mjs';

const LIVES = 4;
// A store of some megabytes, so that a save takes long enough for kills to land inside it.
const PADDING_MB = 3;
// More than the payable of any one unit of the store's products.
const FIRST_CASH = 5000;
// A start opens and saves the padded store, and a sale saves it, on a machine that other work
// may keep busy.
const TIMEOUT_MS = 60_000;

let display;
let home;
const drivers = [];

before(async () => {
  display = await startDisplay();
  home = makeHome();
  // A sale's receipt goes to a stand-in for the desktop's opener.
  home.env.PATH = `${fakeOpener(home).bin}:${process.env.PATH}`;
});

after(async () => {
  for (const driver of drivers) await driver.stop();
  home?.remove();
  display?.stop();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sql = (query) => execFileSync('sqlite3', [home.database, query], { encoding: 'utf8' }).trim();

// The host the driver launched for its session: its child running the host's executable.
function hostProcessOf(driver) {
  const children = readdirSync(`/proc/${driver.pid}/task`).flatMap((task) =>
    readFileSync(`/proc/${driver.pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean),
  );
  const host = children.find((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`) === hostExecutable;
    } catch {
      return false;
    }
  });
  assert.ok(host, 'the driver launched the host');
  return Number(host);
}

// A host session on the register, signed in as the cashier. The page logs every toast as it is
// put on the screen ("[toast] success Bill …"), and keeps the success toasts' count.
async function openRegister(shown = '.billing-layout .quick-add-btn') {
  const driver = await startDriver(display.display, home);
  drivers.push(driver);
  const session = await WebDriverSession.start(driver.url, {
    'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
  });
  await session.resizeWindow(1280, 1000);
  const shows = (selector) => `return !!document.querySelector('${selector}')`;
  await session.waitFor(shows('.pin-login-screen'), 'the PIN screen', TIMEOUT_MS);
  for (const key of [...'3333', 'SIGN IN']) await session.click(buttonIn('pin-login-screen', key));
  await session.waitFor(shows(shown), 'the register', TIMEOUT_MS);
  await session.read(`
    window.savedToasts = 0;
    window.refusal = '';
    const seen = new WeakSet();
    new MutationObserver(() => {
      for (const toast of document.querySelectorAll('.toast')) {
        if (seen.has(toast)) continue;
        seen.add(toast);
        const kind = toast.classList.contains('success') ? 'success' : 'other';
        if (kind === 'success') window.savedToasts++;
        else window.refusal ||= toast.textContent;
        console.info('[toast] ' + kind + ' ' + toast.textContent);
      }
    }).observe(document.body, { childList: true, subtree: true });`);
  return { driver, session };
}

// What a failed wait saw: the cash field, where the keys went, the cart and the toasts.
const registerState = `const focused = document.activeElement;
  return JSON.stringify({
    cash: document.querySelector('.cash-tendered')?.value,
    focused: focused && (focused.className || focused.tagName),
    focusedValue: focused?.value,
    lines: document.querySelectorAll('.cart-line').length,
    toasts: [...document.querySelectorAll('.toast')].map((toast) => toast.textContent),
  });`;

const savedBill = (text) => /^\[toast\] success Bill (BILL-\d+) saved successfully$/.exec(text)?.[1];

test('every sale shown as saved survives a kill of the host, and no bill number is given twice', async (t) => {
  // The first start makes the store; then, with the host closed, it gets stock and padding.
  {
    const { driver, session } = await openRegister('.billing-layout');
    await until(
      () => existsSync(home.database) && sql('SELECT COUNT(*) FROM products') === '2',
      TIMEOUT_MS,
      'the new store',
    );
    await session.end();
    await driver.stop();
  }
  sql(
    `UPDATE products SET is_quick_add = 1, stock_quantity = 100000;
     CREATE TABLE padding AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${PADDING_MB * 256})
       SELECT zeroblob(4000) AS b FROM n;`,
  );

  const toasted = []; // {bill, cash}: the sales whose success toast appeared
  let cash = FIRST_CASH;
  for (let life = 1; life <= LIVES; life++) {
    const { driver, session } = await openRegister();
    const host = hostProcessOf(driver);
    const sales = 1 + Math.floor(Math.random() * 4);
    const sold = [];
    for (let sale = 1; sale <= sales; sale++) {
      cash += 1;
      sold.push(cash);
      await session.click('.quick-add-btn');
      await session.waitFor("return document.querySelectorAll('.cart-line').length === 1", 'the line', TIMEOUT_MS);
      await session.click('.cash-tendered');
      await session.type(String(cash));
      await session
        .waitFor(`return document.querySelector('.cash-tendered').value === '${cash}'`, 'the cash', TIMEOUT_MS)
        .catch(async (error) => {
          throw new Error(`${error.message}; the page: ${await session.read(registerState)}`);
        });
      await session.pressWithControl('s');
      if (sale === sales) break;
      // A refused sale would leave nothing to check: it fails the test with its reason.
      const outcome = await session.waitFor(
        `return window.refusal ? 'refused: ' + window.refusal
          : window.savedToasts === ${sale} && document.querySelectorAll('.cart-line').length === 0 && 'saved'`,
        `the toast of sale ${sale}`,
        TIMEOUT_MS,
      );
      assert.equal(outcome, 'saved');
    }
    // The kill lands before, inside or after the last sale's save.
    const delay = Math.floor(Math.random() * 800);
    await sleep(delay); // a deliberate kill delay, not a wait for the page
    process.kill(host, 'SIGKILL');
    await driver.stop();
    const logged = (kind) =>
      driver.lines.filter((line) => line.text.startsWith(`[toast] ${kind} `)).map((line) => line.text);
    const toasts = logged('success');
    // The file tells whether the kill came before the last sale reached it.
    const inFile = sql('SELECT COUNT(*) FROM bills');
    t.diagnostic(
      `life ${life}: ${sales} sales, killed ${delay} ms after the last; ${toasts.length} shown saved; ` +
        `${inFile} bills in the file, ${toasted.length + toasts.length} shown saved in all`,
    );
    assert.deepEqual(logged('other'), [], 'no sale was refused');
    assert.ok(toasts.length >= sales - 1, `every sale before the last was shown saved: ${toasts.join(', ')}`);
    toasts.forEach((text, index) => {
      assert.ok(savedBill(text), `a success toast names its bill: ${text}`);
      toasted.push({ bill: savedBill(text), cash: sold[index] });
    });
  }

  const numbers = toasted.map(({ bill }) => bill);
  assert.equal(new Set(numbers).size, numbers.length, `no bill number shown twice: ${numbers.join(', ')}`);
  const stored = new Map(
    sql('SELECT bill_number, cash_received FROM bills')
      .split('\n')
      .map((row) => row.split('|'))
      .map(([bill, received]) => [bill, Number(received)]),
  );
  for (const { bill, cash: tendered } of toasted) {
    assert.equal(stored.get(bill), tendered, `${bill} is in the file as the sale it was shown for`);
  }
});
