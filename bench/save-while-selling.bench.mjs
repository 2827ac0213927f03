// A sale's save at 50,000 bills while the cashier goes on: in Chromium and inside the desktop
// host, the longest main-thread task from Ctrl+S until the saved image is in IndexedDB, and a
// scan sent 100 ms after Ctrl+S from its Enter to the frame that draws its line. Chromium's
// long-task observer times the tasks; WebKit has none, so inside the host the longest gap
// between turns of a message loop stands for the longest task, in both.
import { emptySearchBox, SCANNER_KEY_MS, scanInHost, sendKeys, startScanningHost } from '../e2e/hostScanner.mjs';
import { launchBrowser, startPageServer, storeImage } from './browser.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { record } from './report.mjs';
import { savedYearImage } from './yearImage.mjs';

const RUNS = 3;
const TASK_TARGET_MS = 50;
const SCAN_TARGET_MS = 100;
const SCAN_AFTER_MS = 100;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Products of the year image, by their place in its catalogue (bench/yearImage.mjs).
const barcodeOf = (index) => `890${String(1_000_000_000 + index).padStart(10, '0')}`;

// Kept in the page: each Enter's and Ctrl+S's own time stamp, each frame that drew a new cart
// line, each finished IndexedDB copy, the long tasks where the browser reports them, and the
// gaps of a message loop while `window.__sale.watch` is set.
const probe = `
  if (window.__sale) return;
  const marks = (window.__sale = { enter: [], ctrlS: [], line: [], saved: [], longTasks: [], gaps: [] });
  addEventListener('keydown', (event) => {
    if (event.key === 'Enter') marks.enter.push(event.timeStamp);
    if (event.ctrlKey && event.key === 's') marks.ctrlS.push(event.timeStamp);
  }, { capture: true });
  if (!PerformanceObserver.supportedEntryTypes?.includes('longtask')) marks.longTasks = null;
  else
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) marks.longTasks.push({ start: task.startTime, duration: task.duration });
    }).observe({ type: 'longtask' });
  const info = console.info.bind(console);
  console.info = (...args) => {
    if (args[0] === '[DB] Sync: IndexedDB updated') marks.saved.push(performance.now());
    info(...args);
  };
  let lines = 0;
  new MutationObserver(() => {
    const count = document.querySelectorAll('.cart-line').length;
    if (count > lines) requestAnimationFrame((at) => marks.line.push(at));
    lines = count;
  }).observe(document, { childList: true, subtree: true });
  const channel = new MessageChannel();
  let last;
  channel.port1.onmessage = () => {
    const now = performance.now();
    if (last !== undefined) marks.gaps.push({ start: last, duration: now - last });
    last = now;
    if (marks.watch) channel.port2.postMessage(0);
    else last = undefined;
  };
  marks.startWatch = () => {
    marks.watch = true;
    channel.port2.postMessage(0);
  };`;

// The figures of one sale from the probe's marks: the longest task and gap between its Ctrl+S
// and its saved copy, and the scan's Enter to its line.
function saleFigures(marks) {
  const from = marks.ctrlS.at(-1);
  const to = marks.saved.at(-1);
  const within = (list) => list.filter((task) => task.start + task.duration > from && task.start < to);
  const longest = (list) => Math.max(0, ...within(list).map((task) => task.duration));
  const enter = marks.enter.at(-1);
  return {
    longTask: marks.longTasks ? longest(marks.longTasks) : undefined,
    gap: longest(marks.gaps),
    sentAfter: enter - from,
    scan: marks.line.find((at) => at > enter) - enter,
    save: to - from,
  };
}

const summary = (sales) => {
  const of = (key) => (sales[0][key] === undefined ? undefined : median(sales.map((sale) => sale[key])));
  return { longTask: of('longTask'), gap: of('gap'), sentAfter: of('sentAfter'), scan: of('scan'), save: of('save') };
};

function report(where, figures) {
  const task = figures.longTask ?? figures.gap;
  console.log(
    `${where}, a sale's save at 50,000 bills, median of ${RUNS}: Ctrl+S to saved image ${ms(figures.save)};` +
      (figures.longTask === undefined ? '' : ` longest task ${ms(figures.longTask)} (long-task observer),`) +
      ` longest message-loop gap ${ms(figures.gap)} — task/target ${ratio(task / TASK_TARGET_MS, 1)}\n` +
      `  a scan sent ${ms(figures.sentAfter)} after Ctrl+S: Enter to its line ${ms(figures.scan)}` +
      ` — scan/target ${ratio(figures.scan / SCAN_TARGET_MS, 1)}` +
      (figures.split ? `; ${figures.split} sales made again, their scan split by the X server` : ''),
  );
}

// Chromium: the page on the year image as last saved, signed in as the cashier.
async function inChromium(saved) {
  const page = await startPageServer();
  const browser = await launchBrowser();
  try {
    await storeImage(browser.context, page.url, saved.bytes, saved.digest);
    const tab = await browser.context.newPage();
    await tab.addInitScript(`(() => {${probe}})()`);
    await tab.goto(page.url);
    await tab.waitForSelector('.pin-login-screen', { timeout: 60_000 });
    await tab.keyboard.type('3333');
    await tab.keyboard.press('Enter');
    await tab.waitForSelector('.billing-layout');
    await tab.waitForFunction(() => window.__sale.saved.length > 0, null, { timeout: 60_000 }); // the start's save
    await tab.click('.payment-mode:has-text("Card")');
    await tab.click('.search-input');
    const cdp = await browser.context.newCDPSession(tab);
    // Key events straight to the browser, none waiting for the page, as a keyboard's and a
    // scanner's are, each with the time stamp its device gives it: a scan's keys 5 ms apart. A
    // browser stamping them as it takes them would, on a busy machine, split a burst into typing.
    const send = (type, fields, at, modifiers = 0) =>
      cdp.send('Input.dispatchKeyEvent', { type, modifiers, timestamp: at, ...fields });
    const key = (name, at) => {
      const enter = name === 'Enter';
      const fields = {
        key: name,
        code: enter ? 'Enter' : `Digit${name}`,
        windowsVirtualKeyCode: enter ? 13 : name.charCodeAt(0),
      };
      void send('keyDown', { text: enter ? '\r' : name, ...fields }, at);
      return send('keyUp', fields, at + 0.002);
    };
    // The burst ends as it is sent, so its Enter's stamp is when the page could first take it.
    const scan = (code) => {
      const keys = [...code, 'Enter'];
      const end = Date.now() / 1000;
      return Promise.all(keys.map((name, index) => key(name, end - (keys.length - 1 - index) * 0.005)));
    };
    const control = { key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17 };
    const s = { key: 's', code: 'KeyS', windowsVirtualKeyCode: 83 };
    const ctrlS = () => {
      const at = Date.now() / 1000;
      return Promise.all([
        send('rawKeyDown', control, at, 2),
        send('rawKeyDown', s, at + 0.001, 2),
        send('keyUp', s, at + 0.002, 2),
        send('keyUp', control, at + 0.003),
      ]);
    };
    const sales = [];
    for (let run = 0; run <= RUNS; run++) {
      const lines = () => tab.evaluate(() => window.__sale.line.length);
      let before = await lines();
      await scan(barcodeOf(2 * run));
      await tab.waitForFunction((n) => window.__sale.line.length > n, before);
      const saves = await tab.evaluate(() => window.__sale.saved.length);
      await tab.evaluate(() => window.__sale.startWatch());
      before = await lines();
      const pressed = ctrlS();
      await sleep(SCAN_AFTER_MS);
      await Promise.all([pressed, scan(barcodeOf(2 * run + 1))]);
      await tab.waitForFunction((n) => window.__sale.line.length > n, before);
      await tab.waitForFunction((n) => window.__sale.saved.length > n, saves, { timeout: 60_000 });
      const marks = await tab.evaluate(() => {
        window.__sale.watch = false;
        return window.__sale;
      });
      if (run > 0) sales.push(saleFigures(marks)); // the first warms up
      // The scanned line went into the next bill: it goes, so each sale starts from an empty cart.
      await tab.click('button:text-is("Discard Bill")');
      await tab.waitForFunction(() => document.querySelectorAll('.cart-line').length === 0);
      await tab.click('.search-input');
    }
    return summary(sales);
  } finally {
    await browser.close();
    page.server.close();
  }
}

// The host: the year image as its file, signed in at the register; keys as X events.
async function inHost(saved) {
  const host = await startScanningHost({ image: saved.bytes });
  try {
    await host.driver.line('[DB] Sync: IndexedDB updated', 300_000); // the start's save
    await host.session.read(probe);
    await host.session.click("//*[contains(concat(' ', @class, ' '), ' payment-mode ') and contains(., 'Card')]");
    await host.session.click('.search-input');
    const marks = () => host.session.read('return window.__sale');
    const until = async (condition, what, timeoutMs = 120_000) => {
      for (const start = Date.now(); !(await condition()); await sleep(20))
        if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    };
    // A burst whose keys the X server stamped apart on a busy machine reaches the page as typed
    // keys, not a scan: the sale's first line, which is not timed, is scanned again until it comes.
    const scanFirstLine = async (code) => {
      for (let tries = 1; ; tries++) {
        const scanned = await scanInHost(host, code);
        if (scanned.outcome === 'line') return;
        if (scanned.sentAsOne || tries === 3) throw new Error(`no first line: ${JSON.stringify(scanned)}`);
        await emptySearchBox(host);
      }
    };
    const sales = [];
    // A scan after Ctrl+S whose keys the X server stamped apart is typing to the register, which
    // rightly refuses it: that sale gives no figures and is made again, at most ten times.
    let split = 0;
    for (let run = 0; run <= RUNS;) {
      const attempt = run + split;
      await scanFirstLine(barcodeOf(100 + 2 * attempt));
      const saves = (await marks()).saved.length;
      await host.session.read('window.__sale.startWatch()');
      // X events cannot be stamped ahead of time as the browser's can: the burst starts so that
      // its Enter goes about 100 ms after Ctrl+S, the page's marks read before it.
      const code = barcodeOf(101 + 2 * attempt);
      const before = await host.marks();
      await sendKeys(host.display, 'ctrl+s');
      await sleep(Math.max(0, SCAN_AFTER_MS - code.length * SCANNER_KEY_MS));
      const scanned = await scanInHost(host, code, before);
      if (scanned.outcome !== 'line' && scanned.sentAsOne !== false)
        throw new Error(`the scan after Ctrl+S, sent as one burst, gave no line: ${JSON.stringify(scanned)}`);
      await until(async () => (await marks()).saved.length > saves, 'the saved image');
      const seen = await host.session.read('window.__sale.watch = false; return window.__sale;');
      if (scanned.outcome !== 'line') {
        if (++split > 10) throw new Error('the X server split the scan after Ctrl+S ten times over');
        await emptySearchBox(host);
        continue;
      }
      if (run > 0) sales.push(saleFigures(seen)); // the first warms up
      run++;
      await host.session.click('//button[normalize-space(.) = "Discard Bill"]');
      await until(
        async () => host.session.read("return document.querySelectorAll('.cart-line').length === 0"),
        'an empty cart',
      );
      await host.session.click('.search-input');
    }
    return { ...summary(sales), split };
  } finally {
    await host.stop();
  }
}

const saved = await savedYearImage();
const chromium = await inChromium(saved);
report('Chromium', chromium);
const host = await inHost(saved);
report('host', host);
record('save-while-selling', { runs: RUNS, imageMiB: saved.bytes.length / 1048576, chromium, host });
