// The desktop host from launch to the PIN screen, with an empty store and with the year's store
// (50,000 bills) in its file, each as the host's last save left it (its digest recorded: the
// normal start). Runs the built host under Xvfb through WebKitWebDriver.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { hostExecutable, makeHome, startDisplay, startDriver, startHost } from '../e2e/desktopHost.mjs';
import { WebDriverSession } from '../e2e/webDriver.mjs';
import { median, ms, ratio } from './pageModules.mjs';
import { record } from './report.mjs';
import { savedYearImage } from './yearImage.mjs';

const RUNS = 5;
const TARGET = 1.3;
const root = join(import.meta.dirname, '..');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// When the PIN screen appeared, in ms since the epoch: an observer put in place at the first
// look records its insertion by the page's own clock; a screen already there counts from that look.
const pinScreenAt = `
  if (window.__pinAt) return window.__pinAt;
  if (document.querySelector('.pin-login-screen')) return performance.timeOrigin + performance.now();
  if (!window.__pinProbe) {
    window.__pinProbe = new MutationObserver(() => {
      if (document.querySelector('.pin-login-screen')) {
        window.__pinAt = performance.timeOrigin + performance.now();
        window.__pinProbe.disconnect();
      }
    });
    window.__pinProbe.observe(document, { childList: true, subtree: true });
  }
  return null;`;

// The page's own measure of a save's export: the image copied out of the core with its one-shot
// digest (app/core/core.ts).
const exportMs = `return performance.getEntriesByName('image export with its digest').at(-1)?.duration ?? null;`;

const SKIPPED = '[DB] Image as last saved: integrity check skipped';
const SAVED = '[DB] Sync: IndexedDB updated';

// One start of the host on the home's store: ms from launch to the PIN screen, and whether the
// image opened as last saved. The start's own save is let finish, so that the next start too
// finds the store as its last save left it.
async function timeStart(display, home) {
  const driver = await startDriver(display, home);
  try {
    const launched = Date.now();
    const session = await WebDriverSession.start(driver.url, {
      'webkitgtk:browserOptions': { binary: hostExecutable, args: ['--automation'] },
    });
    let at = null;
    for (const start = Date.now(); !at; await sleep(10)) {
      at = await session.read(pinScreenAt).catch(() => null); // the page may still be loading
      if (Date.now() - start > 120_000) throw new Error('no PIN screen');
    }
    await driver.line(SAVED, 300_000);
    const exported = await session.read(exportMs);
    if (exported === null) throw new Error("the start's save left no measure of its export");
    await session.end().catch(() => {});
    await driver.hostEnded();
    return {
      ms: at - launched,
      exportMs: exported,
      asSaved: driver.lines.some((line) => line.text.startsWith(SKIPPED)),
    };
  } finally {
    await driver.stop();
  }
}

execFileSync('cmake', ['--build', '--preset', 'native', '--target', 'tillwick'], { cwd: root, stdio: 'ignore' });
const saved = await savedYearImage();
const display = await startDisplay();
const homes = { empty: makeHome(), year: makeHome() };
try {
  writeFileSync(homes.year.database, saved.bytes, { mode: 0o600 });
  // A first start of each: the empty store is made, the year's store checked in full; the
  // save that ends each start records its digest.
  for (const home of Object.values(homes)) {
    const host = startHost(display.display, home);
    await host.line(SAVED, 300_000);
    await host.stop();
  }
  const times = { empty: [], year: [] };
  const exports = { empty: [], year: [] };
  const asSaved = { empty: 0, year: 0 };
  // Taking turns, so a change in the shared machine's load reaches both alike; the first
  // round warms the machine's file caches.
  for (let run = 0; run <= RUNS; run++) {
    for (const [name, home] of Object.entries(homes)) {
      const start = await timeStart(display.display, home);
      if (run > 0) times[name].push(start.ms);
      if (run > 0) exports[name].push(start.exportMs);
      if (run > 0 && start.asSaved) asSaved[name]++;
    }
  }
  const empty = median(times.empty);
  const year = median(times.year);
  const size = `${(saved.bytes.length / 1048576).toFixed(1)} MiB`;
  console.log(
    `host launch to the PIN screen, median of ${RUNS}: empty store ${ms(empty)}, ${size} store of 50,000 bills ${ms(year)}` +
      ` — with/without ${ratio(year / empty, TARGET)}\n` +
      `  opened as last saved (no integrity check): empty ${asSaved.empty} of ${RUNS}, year ${asSaved.year} of ${RUNS}\n` +
      `  the start's save, its image exported with the one-shot digest in the host's engine: ` +
      `empty store ${ms(median(exports.empty))}, year ${ms(median(exports.year))}`,
  );
  record('host-start', {
    runs: RUNS,
    emptyMs: empty,
    yearMs: year,
    imageMiB: saved.bytes.length / 1048576,
    openedAsSaved: asSaved,
    exportEmptyMs: median(exports.empty),
    exportYearMs: median(exports.year),
  });
} finally {
  for (const home of Object.values(homes)) home.remove();
  display.stop();
}
