// The desktop host's executable under Xvfb: the page starts inside it and saves its database
// through the fs plug-in; without a display the host ends at once with status 101.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const executable = join(import.meta.dirname, '../build/native/host/tillwick');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(condition, timeoutMs, what) {
  for (const start = Date.now(); !condition(); await sleep(100)) {
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
  }
}

// Resolves with {code, signal, stderr} when the process ends, or fails after the limit.
function exited(child, timeoutMs) {
  let stderr = '';
  child.stderr?.on('data', (chunk) => (stderr += chunk));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the process did not end in time')), timeoutMs);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stderr });
    });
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

function withoutDisplay(env) {
  const { DISPLAY, WAYLAND_DISPLAY, ...rest } = env;
  return rest;
}

let xvfb;
let display;
let home;

before(async () => {
  assert.ok(existsSync(executable), `${executable} is built by make host`);
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10_000);
    xvfb.stdio[3].on('data', (chunk) => {
      clearTimeout(timer);
      resolve(`:${String(chunk).trim()}`);
    });
  });
  home = mkdtempSync(join(tmpdir(), 'tillwick-host-'));
});

after(() => {
  xvfb?.kill();
  // The engine's helper processes can still be writing their caches as the host ends.
  if (home) rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
});

test('the page starts in the host and writes tillwick.sqlite through the fs plug-in', async () => {
  const folders = { XDG_CONFIG_HOME: 'config', XDG_DATA_HOME: 'data', XDG_CACHE_HOME: 'cache', XDG_RUNTIME_DIR: 'run' };
  const env = { ...withoutDisplay(process.env), DISPLAY: display };
  for (const [name, folder] of Object.entries(folders)) {
    env[name] = join(home, folder);
    mkdirSync(env[name], { mode: 0o700 });
  }
  // Its own process group, so the engine's helper processes can be ended with it.
  const host = spawn(executable, [], { env, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const ended = exited(host, 90_000).finally(() => endGroup(host));
  const database = join(env.XDG_CONFIG_HOME, 'com.tillwick.pos', 'tillwick.sqlite');
  try {
    await until(() => existsSync(database), 60_000, 'the database file');
  } catch (error) {
    host.kill('SIGKILL');
    throw error;
  }
  // The write is a rename of a complete file: whatever appears is a whole image.
  const sql = (query) => execFileSync('sqlite3', [database, query], { encoding: 'utf8' }).trim().split('\n');
  assert.equal(sql("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")[0], '21');
  assert.deepEqual(sql('SELECT username FROM users ORDER BY id'), ['Owner', 'Admin', 'Cashier']);
  assert.equal(statSync(database).mode & 0o777, 0o600);
  assert.equal(statSync(join(env.XDG_CONFIG_HOME, 'com.tillwick.pos')).mode & 0o777, 0o700);

  host.kill('SIGTERM'); // closes the window like its close button
  const { code, signal, stderr } = await ended;
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, stderr);
});

test('without a display the host ends with status 101 and one line on stderr', async () => {
  const host = spawn(executable, [], { env: withoutDisplay(process.env), stdio: ['ignore', 'ignore', 'pipe'] });
  const { code, stderr } = await exited(host, 15_000);
  assert.equal(code, 101);
  assert.match(stderr, /^[^\n]+\n$/);
});
