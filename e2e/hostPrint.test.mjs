// Printing inside the desktop host under Xvfb: the host writes its private print file with the
// page, still escaped, and its auto-print script, hands the path to the desktop's opener (a fake
// one on PATH that keeps a copy and stays open like a browser) and deletes the file after 5 s.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { appFolder, fakeOpener, makeHome, startDisplay, startHost, until } from './desktopHost.mjs';

const executable = join(import.meta.dirname, '../build/native/host/tillwick_print_test');
const autoPrint = '<script>window.onload = function() { setTimeout(function() { window.print(); }, 300); };</script>';

let display;
let home;

before(async () => {
  display = await startDisplay();
  home = makeHome();
});

after(() => {
  display?.stop();
  home?.remove();
});

// Milliseconds since the epoch at which the host logged a line starting with `text`.
const loggedAt = async (host, text, timeoutMs) => performance.timeOrigin + (await host.line(text, timeoutMs)).at;

test('prints answer 5 s after their hand-over while the browser stays open, the batch completes after its last label', async () => {
  // A browser that stays open 12 s and writes to the output it was given.
  const { bin, seen } = fakeOpener(home, { then: 'echo browser noise >&2; exec sleep 12' });
  home.env.PATH = `${bin}:${process.env.PATH}`;
  const host = startHost(display.display, home, { executable });
  await host.line('[e2e] receipt handed over');
  await until(() => existsSync(join(seen, 'page-1.html')), 20_000, 'the opener');

  const file = join(home.env.XDG_RUNTIME_DIR, appFolder, 'tw_print_label.html');
  assert.equal(readFileSync(join(seen, 'paths'), 'utf8').split('\n')[0], file);
  assert.equal(readFileSync(join(seen, 'mode'), 'utf8').trim(), '600');
  const page = readFileSync(join(seen, 'page-1.html'), 'utf8');
  assert.match(page, /<div>Bill No: BILL-00077<\/div>/);
  assert.match(page, /Tea &lt;script&gt;alert\(1\)&lt;\/script&gt;/);
  assert.equal(page.split('<script').length, 2, 'the host script is the only one');
  assert.ok(page.includes(`${autoPrint}</body>`), page);

  const second = await loggedAt(host, '[e2e] second receipt answered true', 30_000);
  const third = await loggedAt(host, '[e2e] third receipt answered true', 30_000);
  const completed = await loggedAt(host, '[e2e] toast success Print job completed', 60_000);
  const handovers = readFileSync(join(seen, 'handovers'), 'utf8').trim().split('\n').map(Number);
  assert.equal(handovers.length, 6, 'three receipts and three labels');
  // Each print answers within 5 s (and a second) of its hand-over, the browser still open.
  assert.ok(second - handovers[1] < 6_000 && second - handovers[1] > 4_000, `${second - handovers[1]} ms`);
  assert.ok(third - handovers[2] < 6_000 && third - handovers[2] > 4_000, `${third - handovers[2]} ms`);
  assert.ok(handovers[2] - handovers[1] < 6_500, 'the third receipt did not wait for the browser');
  assert.ok(completed > handovers[5], `completed ${completed - handovers[5]} ms after the last label`);
  assert.ok(readFileSync(join(seen, 'page-3.html'), 'utf8').includes('BILL-00079'));

  // The label's name prints as stored: the host's rewriting leaves the escaped text alone.
  const label = readFileSync(join(seen, 'page-4.html'), 'utf8');
  assert.ok(label.includes('Pen onclick=blue &lt;b&gt;bold&lt;/b&gt;'), label);
  assert.ok(!label.includes('data-onclick-disabled'), label);

  await until(() => !existsSync(file), 15_000, 'the print file to go');
  const closing = Date.now();
  const { code } = await host.stop();
  assert.equal(code, 0);
  assert.ok(Date.now() - closing < 8_000, 'the host ends without waiting for the browser');
});

test('an opener that fails shows its reason as a print failure', async () => {
  const failingHome = makeHome();
  try {
    const { bin } = fakeOpener(failingHome, { then: 'echo "no browser here" >&2; exit 3' });
    failingHome.env.PATH = `${bin}:${process.env.PATH}`;
    const host = startHost(display.display, failingHome, { executable });
    await host.line('[e2e] toast error Print failed: no browser here', 30_000);
    await host.line('[open_print_html] Browser process exited with error: no browser here');
    const { code } = await host.stop();
    assert.equal(code, 0);
  } finally {
    failingHome.remove();
  }
});

test('a FIFO at the print file fails the print with its reason, and the host still ends on SIGTERM', async () => {
  const fifoHome = makeHome();
  try {
    const folder = join(fifoHome.env.XDG_RUNTIME_DIR, appFolder);
    mkdirSync(folder, { mode: 0o700 });
    execFileSync('mkfifo', [join(folder, 'tw_print_label.html')]);
    const host = startHost(display.display, fifoHome, { executable });
    const failed = await host.line('[print] open_print_html failed:');
    assert.match(failed.text, /tw_print_label\.html: No such device or address/);
    const { code, signal } = await host.stop();
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  } finally {
    fifoHome.remove();
  }
});
