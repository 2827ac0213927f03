// Running the built desktop host under Xvfb for tests and benchmarks: a display, private folders
// for each run, and the page's log lines as the host prints them.
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync,
  chownSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const hostExecutable = join(import.meta.dirname, '../build/native/host/tillwick');
export const appFolder = 'com.tillwick.pos';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function until(condition, timeoutMs, what) {
  for (const start = Date.now(); !condition(); await sleep(50)) {
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
  }
}

export function withoutDisplay(env) {
  const { DISPLAY, WAYLAND_DISPLAY, ...rest } = env;
  return rest;
}

// Resolves with {code, signal, stdout, stderr} when the process ends, or fails after the limit.
export function exited(child, timeoutMs) {
  let stdout = '';
  let stderr = '';
  child.stdout?.on('data', (chunk) => (stdout += chunk));
  child.stderr?.on('data', (chunk) => (stderr += chunk));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the process did not end in time')), timeoutMs);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr });
    });
  });
}

// The live processes of the process group `group` (an ended one waiting to be reaped is not).
function groupMembers(group) {
  return readdirSync('/proc').flatMap((entry) => {
    try {
      // The fields after the command's closing parenthesis: state, parent, group.
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ');
      return Number(fields[2]) === group && fields[0] !== 'Z' ? [Number(entry)] : [];
    } catch {
      return []; // not a process, or gone meanwhile
    }
  });
}

// Ends whatever of the host's process group is still running (the engine's helper processes
// can outlive the host for a moment and keep writing their caches).
function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // the group has already ended
  }
}

// `command` made to run before everything else on the machine, for a stand-in for a device whose
// pace does not depend on the machine's load. Real-time scheduling where it is allowed: a nice
// value only ranks processes within their own session's scheduling group, so a busy session
// beside it would still take its turns.
const realTimeAllowed = spawnSync('chrt', ['-f', '10', 'true']).status === 0;
export const ahead = (command) => (realTimeAllowed ? ['chrt', '-f', '10'] : ['nice', '-n', '-20']).concat(command);

// An Xvfb display for the whole test file; `stop()` ends it. With `ahead`, the server runs before
// everything else on the machine, as the time stamps of the key events it makes must keep their
// sender's pace. `width` makes room for windows side by side.
export async function startDisplay({ ahead: first = false, width = 1400 } = {}) {
  // Without -noreset the server resets as its last client leaves, and a host that starts during
  // the reset (as one does right after a killed one) finds no display.
  const command = ['Xvfb', '-displayfd', '3', '-screen', '0', `${width}x1000x24`, '-nolisten', 'tcp', '-noreset'];
  const [program, ...args] = first ? ahead(command) : command;
  const xvfb = spawn(program, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10_000);
    xvfb.stdio[3].on('data', (chunk) => {
      clearTimeout(timer);
      resolve(`:${String(chunk).trim()}`);
    });
  });
  return { display, stop: () => xvfb.kill() };
}

// A home with the four XDG folders, owned by `uid` when given; the host's configuration folder
// (where tillwick.sqlite lives) is made too, so a test can place files in it before a start.
export function makeHome({ uid } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'tillwick-host-'));
  const env = { HOME: home };
  const own = (path) => uid !== undefined && chownSync(path, uid, uid);
  own(home);
  for (const [name, folder] of Object.entries({
    XDG_CONFIG_HOME: 'config',
    XDG_DATA_HOME: 'data',
    XDG_CACHE_HOME: 'cache',
    XDG_RUNTIME_DIR: 'run',
  })) {
    env[name] = join(home, folder);
    mkdirSync(env[name], { mode: 0o700 });
    own(env[name]);
  }
  const config = join(env.XDG_CONFIG_HOME, appFolder);
  mkdirSync(config, { mode: 0o700 });
  own(config);
  return {
    env,
    config,
    database: join(config, 'tillwick.sqlite'),
    // The engine's helper processes can still be writing their caches as the host ends.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  };
}

// The page's log lines from a process that carries the host's standard error, where the host's
// browser engine writes them; `line(text)` waits for the first starting with `text`.
function watchLines(child) {
  const lines = [];
  let partial = '';
  child.stderr.on('data', (chunk) => {
    const text = partial + chunk;
    const complete = text.split('\n');
    partial = complete.pop();
    // WebKit writes "<address>: CONSOLE <LEVEL> <text>", without the address for a script that
    // has no source file (one a driver ran); the text is what the page logged.
    for (const line of complete) lines.push({ at: performance.now(), text: line.replace(/^(.*? )?CONSOLE \w+ /, '') });
  });
  return {
    lines,
    async line(text, timeoutMs = 60_000) {
      await until(() => lines.some((line) => line.text.startsWith(text)), timeoutMs, `"${text}"`).catch((error) => {
        child.kill('SIGKILL');
        throw new Error(`${error.message}; the page logged:\n${lines.map((l) => l.text).join('\n')}`);
      });
      return lines.find((line) => line.text.startsWith(text));
    },
  };
}

// An xdg-open in the home's bin/ (for PATH) that records the path it was given, the file's mode,
// its text in seen/ (page.html the last, page-N.html the Nth) and the time of each hand-over in
// seen/handovers (ms since the epoch); then runs `then` (a stand-in browser that stays, say).
export function fakeOpener(home, { then = '' } = {}) {
  const bin = join(home.env.HOME, 'bin');
  const seen = join(home.env.HOME, 'opener');
  mkdirSync(bin);
  mkdirSync(seen);
  writeFileSync(
    join(bin, 'xdg-open'),
    `#!/bin/sh\nprintf '%s\\n' "$1" >> '${seen}/paths'\nstat -c %a "$1" > '${seen}/mode'\n` +
      `cp "$1" '${seen}/page.html'\ncp "$1" "${seen}/page-$(wc -l < '${seen}/paths').html"\n` +
      `echo $(($(date +%s%N) / 1000000)) >> '${seen}/handovers'\n${then}\n`,
  );
  chmodSync(join(bin, 'xdg-open'), 0o755);
  return { bin, seen };
}

// Starts the host on `display` with the home's folders.
export function startHost(display, home, { uid, executable = hostExecutable } = {}) {
  if (!existsSync(executable)) throw new Error(`${executable} is built by make host`);
  const env = { ...withoutDisplay(process.env), ...home.env, DISPLAY: display };
  const ids = uid === undefined ? {} : { uid, gid: uid };
  // Its own process group, so the engine's helper processes can be ended with it.
  const child = spawn(executable, [], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true, ...ids });
  // The engine's helpers still write what the host left them as it ends; then any left over go.
  const ended = exited(child, 120_000).finally(async () => {
    await until(() => groupMembers(child.pid).length === 0, 10_000, 'the helpers to end').catch(() => {});
    endGroup(child);
  });
  return {
    ...watchLines(child),
    pid: child.pid,
    ended,
    // Closes the window like its close button and waits for the end.
    async stop() {
      child.kill('SIGTERM');
      return ended;
    },
  };
}

// An address on this machine that nothing listens on at the moment.
async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// WebKitWebDriver on `display` with the home's folders, ready for a session that launches the
// host; the host it starts is its child, in its process group, with its standard error.
export async function startDriver(display, home) {
  const port = await freePort();
  const env = { ...withoutDisplay(process.env), ...home.env, DISPLAY: display };
  const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  const ended = exited(child, 300_000).finally(() => endGroup(child));
  const url = `http://127.0.0.1:${port}`;
  for (const start = Date.now(); ; await sleep(100)) {
    const ready = await fetch(`${url}/status`)
      .then((response) => response.ok)
      .catch(() => false);
    if (ready) break;
    if (Date.now() - start > 10_000) throw new Error('WebKitWebDriver did not start');
  }
  return {
    ...watchLines(child),
    url,
    pid: child.pid,
    // Waits for the host it started, and the engine's helpers, to end by themselves (as after a
    // session's end): killed at once, the engine would lose what it had yet to write to disk.
    async hostEnded(timeoutMs = 30_000) {
      await until(() => groupMembers(child.pid).every((pid) => pid === child.pid), timeoutMs, 'the host to end');
    },
    // Ends the driver with the host it started and waits for the end.
    async stop() {
      endGroup(child);
      return ended;
    },
  };
}

// The host that WebKitWebDriver `driverPid` launched, and the engine's processes it started, each
// as {pid, name, started} (the start in clock ticks since boot), in the order they started.
export function hostProcesses(driverPid) {
  const table = readdirSync('/proc').flatMap((entry) => {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The fields after the command's closing parenthesis: state, parent, ..., start time.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (fields[0] === 'Z') return [];
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      return [{ pid: Number(entry), name, parent: Number(fields[1]), started: Number(fields[19]) }];
    } catch {
      return []; // not a process, or gone meanwhile
    }
  });
  const host = table.find((process) => process.parent === driverPid && process.name === 'tillwick');
  const children = host ? table.filter((process) => process.parent === host.pid) : [];
  children.sort((a, b) => a.started - b.started);
  return {
    host,
    // The cashier's page's process first, then the hidden page's while it has one.
    webProcesses: children.filter((process) => process.name.startsWith('WebKitWebProces')),
    networkProcess: children.find((process) => process.name.startsWith('WebKitNetworkPr')),
    others: children.filter((process) => !/^WebKit(Web|Network)Pr/.test(process.name)),
  };
}
