// A whole sale inside the desktop host under Xvfb, driven through WebKitWebDriver by keys and
// clicks as a cashier works; afterwards tillwick.sqlite on disk holds the bill.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { rupees } from './browser.mjs';
import { fakeOpener, hostExecutable, makeHome, startDisplay, startDriver, until } from './desktopHost.mjs';
import { buttonIn, enterKey, WebDriverSession } from './webDriver.mjs';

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

// A driver of its own and a home, whose desktop opener is a fake one that keeps what it is given
// (the host hands receipts to it); and the host's capabilities with `args`.
async function startDriving(args) {
  const home = makeHome();
  const opener = fakeOpener(home);
  home.env.PATH = `${opener.bin}:${process.env.PATH}`;
  const driver = await startDriver(display.display, home);
  started.push({ driver, home });
  return { home, opener, driver, capabilities: { 'webkitgtk:browserOptions': { binary: hostExecutable, args } } };
}

// A person's typing: slower than the scanner's 50 ms between keys.
const human = { delay: 90 };

// A scanner's code with its Enter, into the search box; resolves with the number of scans it
// took. The driver hands the page one key after another, so on a busy machine they can come
// further apart than a scanner's, and the page takes them as typing or as pieces of codes that it
// refuses. Then, as a cashier does, the code is scanned again once the refusal has gone.
async function scan(session, code) {
  const line = "document.querySelector('.cart-line')";
  for (let tries = 1; ; tries++) {
    await session.burst('.search-input', `${code}${enterKey}`);
    // Every key has been handled by now: a scan has emptied the search box and its line or a
    // refusal follows; typing has left characters there.
    const outcome = await session.waitFor(
      `if (${line}) return 'added';
       if (document.querySelector('.toast.error')) return 'refused';
       return document.querySelector('.search-input').value === '' ? '' : 'typed';`,
      'the scan to add its line, or to be refused or typed',
    );
    if (outcome === 'added') return tries;
    assert.ok(tries < 10, `the code was never taken as one scan; the last try was ${outcome}`);
    const next = await session.waitFor(
      `return ${line} ? 'added' : !document.querySelector('.toast.error') && 'again'`,
      'the refusal to go',
    );
    if (next === 'added') return tries;
  }
}

const rows = (file, query) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim().split('\n');

// XPath for an element of class `name` whose text contains `text`, inside `scope`'s class.
const withText = (name, text, scope) =>
  `//*[contains(concat(' ', @class, ' '), ' ${scope} ')]//*[contains(concat(' ', @class, ' '), ' ${name} ')]` +
  `[contains(., '${text}')]`;

test('a cashier sells inside the host by scan, search, a supervised discount and a new customer; tillwick.sqlite holds the bill', async (t) => {
  const { home, opener, driver, capabilities } = await startDriving(['--automation']);
  const sql = (query) => rows(home.database, query);
  const session = await WebDriverSession.start(driver.url, capabilities);
  // Tall enough for the whole payment panel: the driver cannot click a button its panel clips.
  await session.resizeWindow(1280, 1000);

  // The pad, as its keys only count once the screen listens (a moment after it shows).
  for (const key of [...'3333', 'SIGN IN']) await session.click(buttonIn('pin-login-screen', key));
  await session.find('.billing-layout');
  await session.waitFor(
    "return document.activeElement?.classList.contains('search-input')",
    'the search box to have the focus',
  );

  // The scanner.
  t.diagnostic(`scans of the code: ${await scan(session, '8901234567890')}`);
  assert.deepEqual(
    await session.read(
      "return [[...document.querySelectorAll('.cart-line .cart-qty')].map((f) => f.value), document.querySelector('.search-input').value]",
    ),
    [['1'], ''],
  );

  // A person types a name and picks the product.
  await session.type('Denim', human);
  await session.click(withText('register-list-row', 'Blue Denim Jeans', 'search-results'));
  await session.waitFor("return document.querySelectorAll('.cart-line').length === 2", 'the second line');

  // A one-digit discount needs the supervisor once the cashier is done with it.
  await session.click('.cart-line:nth-child(2) .cart-discount');
  await session.pressWithControl('a');
  await session.type('5');
  await session.press(enterKey);
  await session.find('.admin-auth');
  for (const key of [...'2222', 'VERIFY']) await session.click(buttonIn('admin-auth', key));
  await session.waitFor("return document.querySelectorAll('.cart-discount')[1]?.value === '5'", 'the discount');

  // A new customer by phone and name.
  await session.click("//button[contains(., '+ Register New Customer')]");
  await session.click('.customer-register-form input[name=phone]');
  await session.type('9812345678', human);
  await session.click('.customer-register-form input[name=name]');
  await session.type('Kavya Rao', human);
  await session.click(buttonIn('customer-register-form', 'Register'));
  await session.find('.customer-attached');

  await session.click(withText('payment-mode', 'Cash', 'billing-layout'));
  await session.click('.cash-tendered');
  await session.type('2000', human);
  const shown = await session.read(`return {
    payable: document.querySelector('.payable-value').textContent,
    gst: [...document.querySelectorAll('.summary-row')].find((row) => row.textContent.includes('Tax (GST)'))
      .querySelector('.summary-value').textContent,
    change: document.querySelector('.change-box').textContent,
  }`);
  await session.pressWithControl('s');
  await session.pressWithControl('s');
  await session.find('.last-bill-banner');
  await until(
    () => existsSync(home.database) && sql('SELECT COUNT(*) FROM bills')[0] === '1',
    20_000,
    'the saved bill',
  );
  await until(() => existsSync(join(opener.seen, 'page.html')), 20_000, 'the receipt at the opener');
  await session.end();
  await driver.stop();

  const [bill] = sql(
    "SELECT bill_number || '|' || net_amount || '|' || gst_amount || '|' || cash_received || '|' || change_amount || '|' || customer_name FROM bills",
  );
  const [billNumber, net, gst, cash, change, customer] = bill.split('|');
  assert.equal(customer, 'Kavya Rao');
  assert.equal(Number(cash), 2000);
  assert.deepEqual(shown, { payable: rupees(net, 2), gst: rupees(gst, 2), change: `Change: ${rupees(change, 2)}` });
  assert.deepEqual(sql('SELECT COUNT(*) FROM bills'), ['1']);
  assert.deepEqual(sql('SELECT product_name, quantity, discount FROM bill_items ORDER BY id'), [
    'Classic White T-Shirt|1|0.0',
    'Blue Denim Jeans|1|5.0',
  ]);
  assert.deepEqual(sql('SELECT stock_quantity FROM products ORDER BY id'), ['49', '29']);
  assert.deepEqual(sql("SELECT visit_count FROM customers WHERE phone = '9812345678'"), ['1']);
  assert.ok(readFileSync(join(opener.seen, 'page.html'), 'utf8').includes(billNumber), 'the receipt names the bill');
  const lines = driver.lines.map((line) => line.text);
  assert.ok(!lines.some((line) => /Refused|Unrecognized|not found for barcode/.test(line)), lines.join('\n'));
});

test('launched without the flag, the host runs as ever but takes no driver', async () => {
  const { driver, capabilities } = await startDriving([]);
  await assert.rejects(WebDriverSession.start(driver.url, capabilities, { timeoutMs: 15_000 }), {
    name: 'TimeoutError',
  });
  // It did start: the page came up and saved.
  await driver.line('[DB] Saved to disk');
});
