// One save of a 20 MB image inside the desktop host (the page's call with the bytes until the
// host's answer, the file written atomically), against the plain write of the same number of
// bytes to a file in the same folder (write and fsync). The host's own write is timed from its
// temporary file appearing to the rename, as the folder's change events show it; the rest of a
// save is the engine carrying the bytes from the page to the host. Runs the host around its own
// small page (bench/host-save-page) under Xvfb.
import { execFileSync } from 'node:child_process';
import { closeSync, fsyncSync, openSync, rmSync, watch, writeSync } from 'node:fs';
import { randomFillSync } from 'node:crypto';
import { join } from 'node:path';
import { makeHome, startDisplay, startHost } from '../e2e/desktopHost.mjs';

const root = join(import.meta.dirname, '..');
const executable = join(root, 'build/native/host/tillwick_save_bench');
const kImageSize = 20 * 1024 * 1024;
const kTarget = 1.2;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function plainWrites(folder, runs) {
  const bytes = randomFillSync(Buffer.alloc(kImageSize));
  const file = join(folder, 'plain.sqlite');
  const times = [];
  for (let run = 0; run < runs; run++) {
    rmSync(file, { force: true }); // a new file each time, as the host's temporary file is
    const start = performance.now();
    const fd = openSync(file, 'w', 0o600);
    writeSync(fd, bytes);
    fsyncSync(fd);
    closeSync(fd);
    times.push(performance.now() - start);
  }
  rmSync(file);
  return times;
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
    if (/^tillwick\.sqlite\.\w{6}$/.test(name ?? '')) begun ??= performance.now();
    else if (name === 'tillwick.sqlite' && begun !== undefined) {
      writes.push(performance.now() - begun);
      begun = undefined;
    }
  });
  const host = startHost(display.display, home, { executable });
  await host.line('[bench] done', 120_000);
  await host.stop();
  watcher.close();
  const saves = host.lines
    .filter((line) => line.text.startsWith('[bench] save '))
    .map((line) => Number(line.text.split(' ')[2]));
  const plain = plainWrites(home.config, saves.length);
  // The first of each warms up.
  const [save, hostWrite, write] = [saves, writes, plain].map((times) => median(times.slice(1)));
  console.log(
    `save 20 MB inside the host: ${save.toFixed(0)} ms (of which the host's atomic write ${hostWrite.toFixed(0)} ms), ` +
      `plain write of the bytes ${write.toFixed(0)} ms — save/plain ${(save / write).toFixed(2)}×, ` +
      `host's write/plain ${(hostWrite / write).toFixed(2)}× (target ≤ ${kTarget}×)`,
  );
} finally {
  display.stop();
  home.remove();
}
