// One save of a 20 MB image inside the desktop host (the page's call with the bytes until the
// host's answer, the file written atomically), against the plain write of the same number of
// bytes to a file in the same folder (write and fsync), made while the page rests after each
// save. The file's own write is timed from its temporary file appearing to the rename, as the
// folder's change events show it; the rest of a save is carrying the call to the host and its
// answer back. Runs the host around its own small page (bench/host-save-page) under Xvfb.
import { execFileSync } from 'node:child_process';
import { closeSync, existsSync, fsyncSync, openSync, rmSync, watch, writeSync } from 'node:fs';
import { randomFillSync } from 'node:crypto';
import { join } from 'node:path';
import { makeHome, startDisplay, startHost } from '../e2e/desktopHost.mjs';

const root = join(import.meta.dirname, '..');
const executable = join(root, 'build/native/host/tillwick_save_bench');
const kImageSize = 20 * 1024 * 1024;
const kTarget = 1.2;
// The plain write goes in 1 MiB pieces: one 20 MB write() now and then stalls for tens of
// milliseconds here, which would flatter the ratio.
const kChunk = 1 << 20;

// After a save's answer the host still removes the old image's bytes: the plain write waits for
// that, inside the page's rest after each save.
const kSettleMs = 400;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function plainWrite(file, bytes) {
  rmSync(file, { force: true }); // a new file each time, as the host's temporary file is
  const start = performance.now();
  const fd = openSync(file, 'w', 0o600);
  for (let at = 0; at < bytes.length; at += kChunk) writeSync(fd, bytes, at, Math.min(kChunk, bytes.length - at));
  fsyncSync(fd);
  closeSync(fd);
  return performance.now() - start;
}

execFileSync('cmake', ['--build', '--preset', 'native', '--target', 'tillwick_save_bench'], {
  cwd: root,
  stdio: 'ignore',
});
const display = await startDisplay();
const home = makeHome();
try {
  const writes = [];
  let begun;
  const watcher = watch(home.config, (_, name) => {
    // A temporary name that appears starts a write (one that goes is the old image's space freed).
    if (/^tillwick\.sqlite\.\w{6}$/.test(name ?? '')) {
      if (existsSync(join(home.config, name))) begun ??= performance.now();
    } else if (name === 'tillwick.sqlite' && begun !== undefined) {
      writes.push(performance.now() - begun);
      begun = undefined;
    }
  });
  const bytes = randomFillSync(Buffer.alloc(kImageSize));
  const plainFile = join(home.config, 'plain.sqlite');
  const plain = [];
  const host = startHost(display.display, home, { executable });
  const isSave = (line) => line.text.startsWith('[bench] save ');
  let finished = false;
  const done = host.line('[bench] done', 120_000).finally(() => (finished = true));
  while (!finished) {
    await sleep(5);
    if (plain.length === host.lines.filter(isSave).length) continue;
    await sleep(kSettleMs);
    plain.push(plainWrite(plainFile, bytes));
  }
  await done;
  await host.stop();
  watcher.close();
  rmSync(plainFile);
  const saves = host.lines.filter(isSave).map((line) => Number(line.text.split(' ')[2]));
  // The first of each warms up.
  const [save, hostWrite, write] = [saves, writes, plain].map((times) => median(times.slice(1)));
  console.log(
    `save 20 MB inside the host: ${save.toFixed(0)} ms (of which the atomic write ${hostWrite.toFixed(0)} ms), ` +
      `plain write of the bytes ${write.toFixed(0)} ms — save/plain ${(save / write).toFixed(2)}×, ` +
      `atomic write/plain ${(hostWrite / write).toFixed(2)}× (target ≤ ${kTarget}×)`,
  );
} finally {
  display.stop();
  home.remove();
}
