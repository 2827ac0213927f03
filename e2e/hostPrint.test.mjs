// A receipt printed inside the desktop host under Xvfb: the host writes its private print file
// with the page, still escaped, and its auto-print script, hands the path to the desktop's opener
// (a fake one on PATH that keeps a copy) and deletes the file after 5 s.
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

test('a receipt print writes the private file with the escaped page and reaches the opener', async () => {
  const { bin, seen } = fakeOpener(home);
  home.env.PATH = `${bin}:${process.env.PATH}`;
  const host = startHost(display.display, home, { executable });
  await host.line('[e2e] receipt handed over');
  await until(() => existsSync(join(seen, 'page.html')), 20_000, 'the opener');

  const file = join(home.env.XDG_RUNTIME_DIR, appFolder, 'tw_print_label.html');
  assert.deepEqual(readFileSync(join(seen, 'paths'), 'utf8').split('\n'), [file, '']);
  assert.equal(readFileSync(join(seen, 'mode'), 'utf8').trim(), '600');
  const page = readFileSync(join(seen, 'page.html'), 'utf8');
  assert.match(page, /<div>Bill No: BILL-00077<\/div>/);
  assert.match(page, /Tea &lt;script&gt;alert\(1\)&lt;\/script&gt;/);
  assert.equal(page.split('<script').length, 2, 'the host script is the only one');
  assert.ok(page.includes(`${autoPrint}</body>`), page);

  await until(() => !existsSync(file), 15_000, 'the print file to go');
  const { code } = await host.stop();
  assert.equal(code, 0);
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
