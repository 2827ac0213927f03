// The desktop host's executable under Xvfb: the page starts inside it and saves its database
// through the fs plug-in as raw bytes, written by the page's extension (a host without it does
// not start); a store file it cannot read stops the till and is left as it is; a start that
// fails ends with status 101 and one line on stderr.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import {
  chmodSync,
  chownSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmdirSync,
  statSync,
  symlinkSync,
  unlinkSync,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { exited, hostExecutable, makeHome, startDisplay, startHost, withoutDisplay } from './desktopHost.mjs';

const saved = '[DB] Sync: IndexedDB updated'; // the last line of a save
const nobody = 65534;

let display;
const homes = [];

before(async () => {
  display = await startDisplay();
});

after(() => {
  display?.stop();
  for (const home of homes) home.remove();
});

function newHome(options) {
  const home = makeHome(options);
  homes.push(home);
  return home;
}

const sql = (file, query) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim().split('\n');

// The environment of each of the host's web processes.
function webProcessEnvironments(hostPid) {
  return readdirSync('/proc')
    .filter((pid) => /^\d+$/.test(pid))
    .flatMap((pid) => {
      try {
        const parent = /^PPid:\s+(\d+)$/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1];
        const command = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
        if (Number(parent) !== hostPid || !command.startsWith('WebKitWebProc')) return [];
        return [readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0')];
      } catch {
        return []; // gone meanwhile
      }
    });
}

// One start of the host that lasts until its first save has ended, then a polite close; with
// `inside`, what the running host is asked before it closes.
async function startAndSave(home, options, inside = () => {}) {
  const host = startHost(display.display, home, options);
  await host.line(saved);
  inside(host);
  const { code, signal, stderr } = await host.stop();
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, stderr);
  return host.lines.map((line) => line.text);
}

test('the page starts in the host and writes tillwick.sqlite through the fs plug-in', async () => {
  const home = newHome();
  let pageEnvironments;
  const lines = await startAndSave(home, {}, (host) => (pageEnvironments = webProcessEnvironments(host.pid)));
  assert.ok(lines.includes('[DB] Saved to disk'), lines.join('\n'));
  // The page's core is compiled before it runs, never promoted from the engine's interpreters.
  assert.ok(pageEnvironments.length > 0);
  for (const environment of pageEnvironments) {
    assert.ok(environment.includes('JSC_useWasmIPInt=0') && environment.includes('JSC_useWasmLLInt=0'));
  }
  // The host's hidden page put the IndexedDB copy from the file, not the page itself.
  assert.ok(lines.includes(saved), lines.join('\n'));
  assert.ok(!lines.some((line) => line.startsWith('[DB] The host did not copy the file')), lines.join('\n'));
  // The write is a rename of a complete file: whatever appears is a whole image.
  assert.equal(
    sql(home.database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")[0],
    '21',
  );
  assert.deepEqual(sql(home.database, 'SELECT username FROM users ORDER BY id'), ['Owner', 'Admin', 'Cashier']);
  assert.equal(sql(home.database, 'PRAGMA integrity_check')[0], 'ok');
  assert.equal(statSync(home.database).mode & 0o777, 0o600);
  assert.equal(statSync(home.config).mode & 0o777, 0o700);
});

test('a 20 MB image survives a save and a reload byte for byte', async () => {
  const home = newHome();
  await startAndSave(home); // a database of this system, then grown to 20 MB
  sql(
    home.database,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
     INSERT INTO audit_log (user_id, action, details) SELECT 'test', 'note', hex(randomblob(1000)) FROM n`,
  );
  assert.ok(statSync(home.database).size > 20e6);

  const first = await startAndSave(home);
  assert.ok(first.includes('[DB] Loaded from disk') && first.includes('[DB] Saved to disk'), first.join('\n'));
  const once = readFileSync(home.database);
  const second = await startAndSave(home);
  assert.ok(second.includes('[DB] Loaded from disk') && second.includes('[DB] Saved to disk'), second.join('\n'));
  assert.ok(once.equals(readFileSync(home.database)), 'the reloaded image was saved back unchanged');
  assert.equal(sql(home.database, "SELECT count(*) FROM audit_log WHERE action = 'note'")[0], '10000');
});

test('a host without its page extension fails at start, naming the missing file', async () => {
  const home = newHome();
  const alone = join(home.env.HOME, 'tillwick'); // no extension folder beside it
  copyFileSync(hostExecutable, alone);
  chmodSync(alone, 0o755);
  const env = { ...withoutDisplay(process.env), ...home.env, DISPLAY: display.display };
  const host = spawn(alone, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  const { code, signal, stderr } = await exited(host, 60_000);
  assert.deepEqual({ code, signal }, { code: 101, signal: null }, stderr);
  const missing = join(home.env.HOME, 'web-extension', 'libtillwick_page_extension.so');
  assert.equal(
    stderr,
    `running the application failed: the page extension ${missing} is missing, so no sale could be saved; reinstall Tillwick\n`,
  );
  assert.ok(!existsSync(home.database));
});

test('a store file that cannot be read stops the till, naming it and why; put right, every bill is there', async () => {
  const refused = '[DB] The store file cannot be read; nothing is opened:';
  const aside = (home) => `${home.env.HOME}/kept.sqlite`;
  const cases = [
    {
      what: 'owned by another user, mode 0600', // as after one start under sudo
      reason: 'Permission denied',
      spoil: (home) => {
        chownSync(home.database, 0, 0);
        chmodSync(home.database, 0o600);
      },
      mend: (home) => chownSync(home.database, nobody, nobody),
    },
    {
      what: 'a symbolic link',
      reason: 'not a regular file',
      spoil: (home) => {
        renameSync(home.database, aside(home));
        symlinkSync(aside(home), home.database);
      },
      mend: (home) => {
        unlinkSync(home.database);
        renameSync(aside(home), home.database);
      },
    },
    {
      what: 'a folder',
      reason: 'not a regular file',
      spoil: (home) => {
        renameSync(home.database, aside(home));
        mkdirSync(home.database);
      },
      mend: (home) => {
        rmdirSync(home.database);
        renameSync(aside(home), home.database);
      },
    },
    {
      what: 'a FIFO', // a blocking read would hang the start
      reason: 'not a regular file',
      spoil: (home) => {
        renameSync(home.database, aside(home));
        execFileSync('mkfifo', [home.database]);
      },
      mend: (home) => {
        unlinkSync(home.database);
        renameSync(aside(home), home.database);
      },
    },
  ];
  for (const { what, reason, spoil, mend } of cases) {
    const home = newHome({ uid: nobody });
    await startAndSave(home, { uid: nobody });
    sql(home.database, "INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 10), ('BILL-00002', 20)");
    spoil(home);

    const host = startHost(display.display, home, { uid: nobody });
    const line = await host.line(refused);
    const { code, signal, stderr } = await host.stop();
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, stderr);
    const log = `${what}:\n${host.lines.map((entry) => entry.text).join('\n')}`;
    assert.ok(line.text.includes(`${home.database}: ${reason}`), log);
    assert.ok(!host.lines.some(({ text }) => /^\[DB\] (Saved to disk|Sync: IndexedDB updated)/.test(text)), log);

    mend(home);
    const lines = await startAndSave(home, { uid: nobody });
    assert.ok(lines.includes('[DB] Loaded from disk'), `${what}:\n${lines.join('\n')}`);
    assert.deepEqual(
      sql(home.database, 'SELECT bill_number FROM bills ORDER BY id'),
      ['BILL-00001', 'BILL-00002'],
      what,
    );
  }
});

test("a configuration folder that is not the user's own ends the start with status 101, nothing written there", async () => {
  const cases = [
    {
      what: 'a symbolic link to an open folder',
      place: (home) => {
        const open = `${home.env.HOME}/open`;
        mkdirSync(open, { mode: 0o777 });
        chmodSync(open, 0o777);
        rmdirSync(home.config);
        symlinkSync(open, home.config);
        return open;
      },
    },
    {
      what: "another user's open folder",
      place: (home) => {
        chownSync(home.config, nobody, nobody);
        chmodSync(home.config, 0o777);
        return home.config;
      },
    },
  ];
  for (const { what, place } of cases) {
    const home = newHome();
    const folder = place(home);
    const env = { ...withoutDisplay(process.env), ...home.env, DISPLAY: display.display };
    const host = spawn(hostExecutable, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    const { code, signal, stderr } = await exited(host, 60_000);
    assert.deepEqual({ code, signal }, { code: 101, signal: null }, `${what}: ${stderr}`);
    assert.match(stderr, /^running the application failed: [^\n]+ is not a folder of this user\n$/, what);
    assert.deepEqual(readdirSync(folder), [], what);
    assert.equal(statSync(folder).mode & 0o777, 0o777, `${what}: its mode is left alone`);
  }
});

test("a folder's rights are only ever narrowed: others lose theirs, a read-only folder stays read-only", async () => {
  const open = newHome();
  chmodSync(open.config, 0o755);
  await startAndSave(open);
  assert.equal(statSync(open.config).mode & 0o777, 0o700);
  assert.ok(existsSync(open.database));

  const readOnly = newHome({ uid: nobody });
  chmodSync(readOnly.config, 0o500);
  const lines = await startAndSave(readOnly, { uid: nobody });
  assert.ok(
    lines.some((line) => line.startsWith('[DB] Disk save failed:')),
    lines.join('\n'),
  );
  assert.equal(statSync(readOnly.config).mode & 0o777, 0o500);
  assert.deepEqual(readdirSync(readOnly.config), []);
});

test('stale temporary files of interrupted saves are gone after a start', async () => {
  const home = newHome();
  const stale = ['tillwick.sqlite.a1B2c3', 'tillwick.sqlite.Zz09Qx'];
  for (const name of stale) writeFileSync(`${home.config}/${name}`, Buffer.alloc(1 << 20, 7));
  writeFileSync(`${home.config}/notes.txt`, 'not ours');
  await startAndSave(home);
  assert.deepEqual(readdirSync(home.config).sort(), ['notes.txt', 'tillwick.sqlite']);
});

test('a start that fails ends with status 101 and one line on stderr', async () => {
  const home = newHome();
  writeFileSync(`${home.env.HOME}/plain-file`, '');
  const cases = [
    { what: 'no display', env: withoutDisplay(process.env) },
    {
      what: 'the data folder is a plain file',
      env: {
        ...withoutDisplay(process.env),
        ...home.env,
        DISPLAY: display.display,
        XDG_DATA_HOME: `${home.env.HOME}/plain-file`,
      },
    },
  ];
  for (const { what, env } of cases) {
    const host = spawn(hostExecutable, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    const { code, signal, stderr } = await exited(host, 15_000);
    assert.deepEqual({ code, signal }, { code: 101, signal: null }, `${what}: ${stderr}`);
    assert.match(stderr, /^[^\n]+\n$/, what);
  }
});

test("another program's SQLite file at the path is kept aside and the shop's IndexedDB copy opened", async () => {
  const home = newHome();
  await startAndSave(home);
  sql(home.database, "INSERT INTO audit_log (user_id, action) VALUES ('test', 'marker')");
  await startAndSave(home); // the marked image is now in IndexedDB too

  const cases = [
    { what: 'no table of ours', script: 'CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES (1)' },
    { what: 'a settings table', script: "CREATE TABLE settings (key, value); INSERT INTO settings VALUES ('a', 'b')" },
    { what: 'a products table', script: 'CREATE TABLE products (id INTEGER PRIMARY KEY, name, price)' },
    { what: 'a categories table', script: 'CREATE TABLE categories (id INTEGER PRIMARY KEY, name)' },
    { what: 'UTF-16 with settings', script: "PRAGMA encoding = 'UTF-16'; CREATE TABLE settings (key, value)" },
    { what: 'every table, users without PINs', from: home.database, script: 'ALTER TABLE users DROP COLUMN pin' },
  ];
  for (const [index, { what, from, script }] of cases.entries()) {
    const foreign = `${home.env.HOME}/foreign-${index}.sqlite`;
    if (from) copyFileSync(from, foreign);
    sql(foreign, script);
    writeFileSync(home.database, readFileSync(foreign), { mode: 0o600 });
    const lines = await startAndSave(home);
    const log = `${what}:\n${lines.join('\n')}`;
    assert.ok(
      lines.some((text) => text.startsWith('[DB] The file copy cannot be used')),
      log,
    );
    assert.ok(
      lines.some((text) => text.startsWith('[DB] Kept the unusable file copy in IndexedDB as unusable_file_')),
      log,
    );
    assert.ok(lines.includes('[DB] Loaded from IndexedDB'), log);
    // The save that followed wrote the shop's image back over the foreign file, marker and all.
    assert.equal(sql(home.database, "SELECT count(*) FROM audit_log WHERE action = 'marker'")[0], '1', what);
  }
});
