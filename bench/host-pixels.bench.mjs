// A scan inside the desktop host, timed to the X screen: a scanner's burst typed into the register
// through the X server, and the time from its Return to the first change of the new cart line's
// pixels on the screen. Beside it, under the same display and taking turns with it, a bare
// WebKitGTK window of the bench's own (bench/bare-page: an input box that adds a row on Enter)
// with the engine's defaults: the floor that any page's drawing stands on here. The poller
// (bench/pixel_watch.cpp) sends the Return and reads the region every quarter millisecond.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { ahead } from '../e2e/desktopHost.mjs';
import { emptySearchBox, SCANNER_KEY_MS, startScanningHost } from '../e2e/hostScanner.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { record } from './report.mjs';

const ROUNDS = 30;
const TARGET = 1.5;
const PRODUCTS = 2000;
const LINES_PER_BILL = 5;
const WIDTH = 1280;
const HEIGHT = 1000;
const GAP = 20;

const root = join(import.meta.dirname, '..');
const built = join(root, 'build/native/bench');
const run = promisify(execFile);

execFileSync(
  'cmake',
  ['--build', '--preset', 'native', '--target', 'tillwick', 'tillwick_pixel_watch', 'tillwick_bare_page'],
  {
    cwd: root,
    stdio: 'ignore',
  },
);

// The poller, one command and one answer at a time.
function startPoller(display) {
  const [program, ...args] = ahead([join(built, 'tillwick_pixel_watch')]);
  const child = spawn(program, args, { env: { ...process.env, DISPLAY: display }, stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    const { value, done } = await answers.next();
    if (done) throw new Error('the pixel poller ended');
    return value;
  };
  return {
    // Waits for the region (on the screen) to hold still and takes it as it stands.
    arm: (region) => ask(`arm ${region.map(Math.round).join(' ')}`),
    // Sends Return: ms to the region's first change, or the poller's word for why there is none.
    async sendReturn() {
      const answer = await ask('return');
      return answer.startsWith('changed ') ? Number(answer.slice(8)) : answer;
    },
    stop: () => child.kill(),
  };
}

const xdotool = (display, ...args) => {
  const [program, ...rest] = ahead(['xdotool', ...args]);
  return run(program, rest, { env: { ...process.env, DISPLAY: display } });
};

// The environment without a setting of the engine's own or of the software GL it draws with:
// the bare page runs as the engine comes.
const engineDefaults = (env) =>
  Object.fromEntries(Object.entries(env).filter(([name]) => !/^(WEBKIT_|JSC_|LIBGL_|GALLIUM_|LP_|MESA_)/.test(name)));

// The bare window at the screen's left, loaded.
async function startBarePage(display, home) {
  const child = spawn(
    join(built, 'tillwick_bare_page'),
    [join(root, 'bench/bare-page/index.html'), '0', '0', String(WIDTH), String(HEIGHT)],
    { env: { ...engineDefaults(process.env), ...home.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  for (;;) {
    const { value, done } = await lines.next();
    if (done) throw new Error('the bare page ended before it loaded');
    if (value === 'loaded') break;
  }
  const { stdout } = await xdotool(display, 'search', '--sync', '--onlyvisible', '--name', '^Bare page$');
  return { window: stdout.trim().split('\n')[0], stop: () => child.kill() };
}

// Where the register's next line will be drawn, on the screen: the band under its last line.
const nextLineBand = `
  const lines = document.querySelectorAll('.cart-line');
  const last = lines[lines.length - 1].getBoundingClientRect();
  return [last.left, last.bottom, Math.min(last.width, 900), last.height];`;

// The bare page adds its newest row at the top of its table (bench/bare-page/index.html).
const bareRowBand = [16, 60, 640, 25];

const host = await startScanningHost({ products: PRODUCTS, screenWidth: 2 * WIDTH + GAP });
const poller = startPoller(host.display);
let bare;
try {
  const { stdout } = await xdotool(host.display, 'search', '--onlyvisible', '--name', '^Tillwick$');
  const hostWindow = stdout.trim().split('\n')[0];
  const hostX = WIDTH + GAP;
  // Moved beside the bare window. Under Xvfb with no window manager, the window the driver had
  // resized showed its frame from before the resize until it was moved.
  await xdotool(host.display, 'windowmove', '--sync', hostWindow, String(hostX), '0');
  bare = await startBarePage(host.display, host.home);

  // One scan into the focused window. With a band: ms from its Return to the band's first change,
  // or null when something else moved the band first (the round is sent again).
  async function scanTo(window, band, code) {
    await xdotool(host.display, 'windowfocus', '--sync', window);
    if (!band) return xdotool(host.display, 'type', '--delay', String(SCANNER_KEY_MS), `${code}\n`);
    if ((await poller.arm(band)) !== 'armed') throw new Error('the poller did not arm');
    await xdotool(host.display, 'type', '--delay', String(SCANNER_KEY_MS), code);
    const answer = await poller.sendReturn();
    return typeof answer === 'number' ? answer : null;
  }

  let code = 0;
  const nextCode = () => host.codes[code++];
  // A host scan: its line in the cart, timed to the screen and to the page's frame that drew it;
  // null when the X server split the burst and the page rightly took no scan.
  async function hostScan({ timed }) {
    const before = await host.marks();
    const band = timed && (await host.session.read(nextLineBand)).map((v, i) => v + (i === 0 ? hostX : 0));
    const scanned = nextCode();
    const pixels = await scanTo(hostWindow, band, scanned);
    const gotLine = await host.session
      .waitFor(`return window.__scans.line.length > ${before.line.length}`, `the line of ${scanned}`, 10_000)
      .then(() => true)
      .catch(() => false);
    if (!gotLine) {
      await emptySearchBox(host); // scanned again, as a cashier does
      return null;
    }
    const { enter, line } = await host.marks();
    return { pixels, frame: line[before.line.length] - enter.at(-1) };
  }
  // A timed line is always added under another, inside the cart's visible height.
  async function readyCart() {
    const lines = await host.session.read("return document.querySelectorAll('.cart-line').length");
    if (lines > 0 && lines < LINES_PER_BILL) return;
    if (lines > 0) {
      await host.session.click('//button[normalize-space(.) = "Discard Bill"]');
      await host.session.waitFor("return document.querySelectorAll('.cart-line').length === 0", 'an empty cart');
    }
    await host.session.click('.search-input');
    while (!(await hostScan({ timed: false })));
  }

  const times = { host: [], bare: [], frame: [] };
  let retried = 0;
  const loadBefore = loadavg()[0];
  // A warm-up round first; then each round scans into both windows, their order taking turns.
  for (let round = 0; round <= ROUNDS; round++) {
    const steps = [
      async () => {
        for (; ; retried++) {
          await readyCart();
          const scan = await hostScan({ timed: true });
          if (scan?.pixels) return round > 0 && (times.host.push(scan.pixels), times.frame.push(scan.frame));
        }
      },
      async () => {
        for (; ; retried++) {
          const pixels = await scanTo(bare.window, bareRowBand, nextCode());
          if (pixels) return round > 0 && times.bare.push(pixels);
        }
      },
    ];
    if (round % 2) steps.reverse();
    for (const step of steps) await step();
  }
  const load = [loadBefore, loadavg()[0]];
  const figures = { host: median(times.host), bare: median(times.bare), frame: median(times.frame) };
  console.log(
    `a scan inside the host over ${PRODUCTS} products, Return to the new line's pixels on the X screen, median of ${ROUNDS}: ` +
      `host ${ms(figures.host)}, bare WebKitGTK page ${ms(figures.bare)} — host/bare ${ratio(figures.host / figures.bare, TARGET)}\n` +
      `  Return to the host's frame that drew the line (the page's clock): ${ms(figures.frame)}; ` +
      `${retried} rounds sent again; load average ${load.map((value) => value.toFixed(1)).join(' → ')}`,
  );
  record('host-pixels', {
    rounds: ROUNDS,
    products: PRODUCTS,
    hostMs: figures.host,
    bareMs: figures.bare,
    ratio: figures.host / figures.bare,
    hostFrameStartMs: figures.frame,
    retried,
    loadAverage: load,
  });
} finally {
  poller.stop();
  bare?.stop();
  await host.stop();
}
