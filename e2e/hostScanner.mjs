// A keyboard-wedge scanner at the desktop host's window under Xvfb: its keys sent as X key events
// at a scanner's pace, and the page's own clock for when a scan's Enter was sent and when its
// line was drawn. For tests and benchmarks that scan inside the real host.
import { execFile, execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { ahead, fakeOpener, hostExecutable, makeHome, startDisplay, startDriver, startHost } from './desktopHost.mjs';
import { buttonIn, WebDriverSession } from './webDriver.mjs';

const run = promisify(execFile);

// A scanner is a device: its keys keep their pace however busy the machine is. xdotool stands in
// for it, so it runs ahead of everything else for the moments it types.
function xdotool(display, args) {
  const [program, ...rest] = ahead(['xdotool', ...args]);
  return run(program, rest, { env: { ...process.env, DISPLAY: display } });
}

// X key events into the focused window of `display`, as xdotool names them ("ctrl+s").
export async function sendKeys(display, ...keys) {
  await xdotool(display, ['key', ...keys]);
}

// Keys typed at a person's pace, `delayMs` apart.
export async function typeText(display, text, delayMs = 90) {
  await xdotool(display, ['type', '--delay', String(delayMs), text]);
}

// A scanner's pace, between two keys of its burst.
export const SCANNER_KEY_MS = 5;

// A scanner's burst: `code` at `delayMs` a key, then Return.
export async function sendScan(display, code, { delayMs = SCANNER_KEY_MS } = {}) {
  await xdotool(display, ['type', '--delay', String(delayMs), code]);
  await xdotool(display, ['key', 'Return']);
}

// EAN-13 codes that no other product has, with their check digits.
export function scannableCodes(count) {
  return Array.from({ length: count }, (_, i) => {
    const body = `8907${String(i + 1).padStart(8, '0')}`;
    const sum = [...body].reduce((total, digit, at) => total + Number(digit) * (at % 2 ? 3 : 1), 0);
    return body + ((10 - (sum % 10)) % 10);
  });
}

// Kept in the page: each key with its own time stamp (when it was sent), each Enter's, the time
// each frame that drew a new cart line began, and every toast's text, before it expires.
const probe = `
  if (window.__scans) return;
  const marks = (window.__scans = { keys: [], enter: [], line: [], toasts: [] });
  window.addEventListener('keydown', (event) => {
    marks.keys.push([event.key, event.timeStamp]);
    if (event.key === 'Enter') marks.enter.push(event.timeStamp);
  }, { capture: true });
  let lines = document.querySelectorAll('.cart-line').length;
  new MutationObserver(() => {
    const count = document.querySelectorAll('.cart-line').length;
    if (count > lines) requestAnimationFrame((at) => marks.line.push(at));
    lines = count;
    for (const toast of document.querySelectorAll('.toast:not([data-seen])')) {
      toast.dataset.seen = '';
      marks.toasts.push(toast.textContent);
    }
  }).observe(document.body, { childList: true, subtree: true });`;

const rows = (file, query) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim().split('\n');

// The host on a display of its own, its database grown by `products` that `codes` scan (stock
// 1000 each), signed in as the cashier, at the register with the probe in place. With `image`,
// the store starts as those bytes, taken by a first start as the host's own. `screenWidth` makes
// room for another window beside the host's; `sql` is further SQL for the store's own rows.
export async function startScanningHost({ products = 0, image, screenWidth, sql: more = '' } = {}) {
  const display = await startDisplay({ ahead: true, width: screenWidth });
  const home = makeHome();
  // A sale's receipt goes to a stand-in for the desktop's opener.
  home.env.PATH = `${fakeOpener(home).bin}:${process.env.PATH}`;
  let driver;
  try {
    const codes = scannableCodes(products);
    if (image) writeFileSync(home.database, image, { mode: 0o600 });
    if (products || image || more) {
      const first = startHost(display.display, home);
      await first.line('[DB] Sync: IndexedDB updated', 300_000);
      await first.stop();
    }
    if (products) {
      const values = codes.map((code, i) => `('${code}', 'Scanned item ${i + 1}', 'Snacks', 10, 30, 25, 1000, 12)`);
      // On standard input: a large catalogue's statement is longer than an argument may be.
      execFileSync('sqlite3', [home.database], {
        input: `INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, stock_quantity, gst_rate)
         VALUES ${values.join(', ')};`,
      });
    }
    if (more) execFileSync('sqlite3', [home.database], { input: more });
    driver = await startDriver(display.display, home);
    const session = await WebDriverSession.start(driver.url, {
      'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
    });
    await session.resizeWindow(1280, 1000);
    for (const key of [...'3333', 'SIGN IN']) await session.click(buttonIn('pin-login-screen', key));
    await session.find('.billing-layout');
    await session.waitFor(
      "return document.activeElement?.classList.contains('search-input')",
      'the search box to have the focus',
    );
    await session.read(probe);
    return {
      display: display.display,
      home,
      driver,
      session,
      codes,
      sql: (query) => rows(home.database, query),
      // What the probe has seen so far.
      marks: () => session.read('return window.__scans'),
      async stop() {
        await session.end().catch(() => {});
        await driver.stop();
        home.remove();
        display.stop();
      },
    };
  } catch (error) {
    await driver?.stop();
    home.remove();
    display.stop();
    throw error;
  }
}

// What the register refuses a code (or a piece of one) with.
export const refusal = /Product not found|Unrecognized barcode format/;

// The longest gap between two keys of one scanner code, as the register's scanner has it.
const scannerThresholdMs = 50;

// Scans `code` into the register and waits for its new line or a refusal; a code cut into pieces
// too short to read leaves neither ('nothing' after 30 s). Resolves with the outcome and, for a
// line, the time from the Enter's sending to the frame that drew it, in ms. Otherwise it first
// waits for every key of the burst, so that none lands in a scan sent again, and adds whether the
// X server stamped them as one burst and what the box and the new toasts showed. `before` is the
// page's marks as they stood before the scan, when the caller has read them already.
export async function scanInHost(host, code, before) {
  const { keys, line: lines, toasts } = before ?? (await host.marks());
  await sendScan(host.display, code);
  const outcome = await host.session
    .waitFor(
      `const marks = window.__scans;
       if (marks.line.length > ${lines.length}) return 'line';
       if (marks.toasts.slice(${toasts.length}).some((text) => ${refusal}.test(text))) return 'refused';`,
      `the line of ${code}`,
      30_000,
    )
    .catch(() => 'nothing');
  if (outcome === 'line') {
    const { enter, line } = await host.marks();
    return { code, outcome, ms: line[lines.length] - enter.at(-1) };
  }
  await host.session.waitFor(`return window.__scans.keys.length > ${keys.length + code.length}`, `the keys of ${code}`);
  const marks = await host.marks();
  const stamps = marks.keys
    .slice(keys.length)
    .filter(([key]) => key !== 'Enter')
    .map(([, at]) => at);
  const sentAsOne = stamps.every((at, i) => i === 0 || at - stamps[i - 1] <= scannerThresholdMs);
  const box = await host.session.read("return document.querySelector('.search-input').value");
  return { code, outcome, sentAsOne, box, toasts: marks.toasts.slice(toasts.length) };
}

// As a cashier does before scanning again: the search box emptied.
export async function emptySearchBox(host) {
  await host.session.click('.search-input');
  await sendKeys(host.display, 'ctrl+a', 'BackSpace');
}
