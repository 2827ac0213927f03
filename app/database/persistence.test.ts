import 'fake-indexeddb/auto';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { openImage } from '../core/core';
import { exportImage, loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from './commands';
import { loadFromIndexedDb, PERSISTENCE_DB, PERSISTENCE_STORE, saveToIndexedDb } from './indexedDb';
import {
  createSaveQueue,
  keepAside,
  openFirstUsableCopy,
  reopenFirstCopy,
  SAVED_DIGEST_KEY,
  saveImageToCopies,
  StoreFileUnreadable,
  StoreRefused,
  writableCopies,
} from './persistence';
import { execute, queryAll } from './query';
import {
  hostFileCopy,
  indexedDbCopy,
  LOCAL_STORAGE_KEY,
  localStorageCopy,
  localStorageCopyBelow,
  type StoredCopy,
} from './storedCopies';
import { eventually } from '../testWaits';

beforeAll(loadCoreForTests);
beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  localStorage.clear();
});

function deferred() {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, resolve };
}

function fakeCopy(
  name: StoredCopy['name'],
  bytes?: Uint8Array,
  reads: string[] = [],
): StoredCopy & { written: Uint8Array[] } {
  const written: Uint8Array[] = [];
  return {
    name,
    written,
    async read() {
      reads.push(name);
      return bytes;
    },
    async write(image) {
      written.push(image.bytes);
    },
  };
}

function storedKeys(): Promise<string[]> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(PERSISTENCE_DB, 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction(PERSISTENCE_STORE).objectStore(PERSISTENCE_STORE).getAllKeys();
      request.onsuccess = () => {
        open.result.close();
        resolve(request.result.map(String));
      };
    };
  });
}

function newImage(): Uint8Array {
  runDatabaseCommand('db.createNew');
  return exportImage();
}

describe('saving', () => {
  it('answers ten writes during a save with exactly one further save holding all of them', async () => {
    runDatabaseCommand('db.createNew');
    execute('CREATE TABLE notes (text TEXT)');
    const images: Uint8Array[] = [];
    const gates: ReturnType<typeof deferred>[] = [];
    const queue = createSaveQueue(() => {
      const image = exportImage(); // taken at once, as the real save does
      const gate = deferred();
      gates.push(gate);
      const done = gate.promise.then(() => void images.push(image));
      return { firstCopy: done, done };
    });
    const save = () => queue.request().done;

    const first = save();
    const laterRequests: Promise<void>[] = [];
    for (let i = 0; i < 10; i++) {
      await execute('INSERT INTO notes VALUES (?)', [`note ${i}`]);
      laterRequests.push(save());
    }
    expect(queue.latest()?.done).toBe(laterRequests[0]);
    expect(new Set(laterRequests).size).toBe(1);
    let laterDone = false;
    void laterRequests[0].then(() => (laterDone = true));

    gates[0].resolve();
    await first;
    await Promise.resolve();
    expect(gates).toHaveLength(2); // the further save has started ...
    expect(laterDone).toBe(false); // ... and the requests wait for it
    gates[1].resolve();
    await laterRequests[0];
    expect(images).toHaveLength(2);

    openImage(images[1]);
    expect(await queryAll('SELECT count(*) AS n FROM notes')).toEqual([{ n: 10 }]);
    openImage(images[0]);
    expect(await queryAll('SELECT count(*) AS n FROM notes')).toEqual([{ n: 0 }]);
  });

  it('writes the copies in order and goes on past one that fails', async () => {
    const order: string[] = [];
    const recording = (copy: StoredCopy & { written: Uint8Array[] }) => {
      copy.write = async (image) => {
        order.push(copy.name);
        copy.written.push(image.bytes);
      };
      return copy;
    };
    const second = recording(fakeCopy('indexedDB'));
    const third = recording(fakeCopy('file'));
    const quota = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    });
    try {
      await saveImageToCopies(
        () => ({ bytes: new Uint8Array([1, 2, 3]), digest: '' }),
        [localStorageCopy, second, third],
      ).done;
    } finally {
      quota.mockRestore();
    }
    expect(console.warn).toHaveBeenCalledWith('[DB] localStorage write failed:', expect.any(DOMException));
    expect(order).toEqual(['indexedDB', 'file']);
    expect(third.written).toEqual([new Uint8Array([1, 2, 3])]);
  });

  it('writes nothing when the export fails, and says so', async () => {
    const copy = fakeCopy('indexedDB');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const run = saveImageToCopies(() => {
      throw new Error('out of memory');
    }, [copy]);
    await run.done;
    await expect(run.firstCopy).rejects.toThrow('out of memory');
    expect(copy.written).toHaveLength(0);
    expect(error).toHaveBeenCalledWith('Database export failed:', new Error('out of memory'));
  });

  it('tells when the first copy holds the image, or why it does not, while the others follow', async () => {
    for (const firstFails of [false, true]) {
      const events: string[] = [];
      const gates = [deferred(), deferred()];
      let namedWhileWriting: string | null = null;
      const copy = (name: StoredCopy['name'], gate: ReturnType<typeof deferred>, fails = false): StoredCopy => ({
        name,
        read: async () => undefined,
        async write() {
          if (name === 'file') namedWhileWriting = localStorage.getItem(SAVED_DIGEST_KEY);
          await gate.promise;
          events.push(`${name} ${fails ? 'failed' : 'written'}`);
          if (fails) throw new Error('No space left on device');
        },
      });
      const before = localStorage.getItem(SAVED_DIGEST_KEY);
      const run = saveImageToCopies(
        () => ({ bytes: new Uint8Array([1]), digest: `${Number(firstFails)}`.repeat(16) }),
        [copy('file', gates[0], firstFails), copy('indexedDB', gates[1])],
      );
      // While the file is written, either image may be found in it at the next start.
      await eventually(() => expect(namedWhileWriting).not.toBeNull());
      expect(namedWhileWriting).toBe(firstFails ? `${'1'.repeat(16)} ${before}` : '0'.repeat(16));
      run.firstCopy.then(
        () => events.push('first copy saved'),
        (error: Error) => events.push(`first copy failed: ${error.message}`),
      );
      gates[0].resolve();
      await eventually(() => expect(events).toHaveLength(2));
      expect(events).toEqual(
        firstFails
          ? ['file failed', 'first copy failed: No space left on device']
          : ['file written', 'first copy saved'],
      );
      gates[1].resolve();
      await run.done;
      expect(events.at(-1)).toBe('indexedDB written');
      expect(localStorage.getItem(SAVED_DIGEST_KEY)).toBe('0'.repeat(16)); // the file's, failed or not
    }
  });
});

describe('opening', () => {
  it('takes the first usable copy in order, past empty and unusable ones', async () => {
    const good = newImage();
    const reads: string[] = [];
    const candidates = [
      fakeCopy('file', new Uint8Array(0), reads),
      fakeCopy('indexedDB', new TextEncoder().encode('not a database at all'), reads),
      fakeCopy('localStorage', good, reads),
    ];
    const opened = await openFirstUsableCopy(candidates, openImage);
    expect(reads).toEqual(['file', 'indexedDB', 'localStorage']);
    expect(opened.copy?.name).toBe('localStorage');
    expect(opened.failed.map((f) => f.copy.name)).toEqual(['file', 'indexedDB']);
    const keys = await storedKeys();
    expect(keys.filter((key) => key.startsWith('unusable_indexedDB_'))).toHaveLength(1);
    expect(await queryAll('SELECT name FROM products ORDER BY id')).toEqual([
      { name: 'Classic White T-Shirt' },
      { name: 'Blue Denim Jeans' },
    ]);
  });

  it('reads a copy while the core still loads, and opens it once the core is in', async () => {
    const reads: string[] = [];
    const opened: number[] = [];
    const core = deferred();
    const search = openFirstUsableCopy(
      [fakeCopy('indexedDB', newImage(), reads)],
      (bytes) => {
        opened.push(bytes.length);
        openImage(bytes);
      },
      core.promise,
    );
    await eventually(() => expect(reads).toEqual(['indexedDB']));
    expect(opened).toEqual([]);
    core.resolve();
    expect((await search).copy?.name).toBe('indexedDB');
    expect(opened).toHaveLength(1);
  });

  it('keeps nothing aside when the core cannot be loaded', async () => {
    const before = await storedKeys();
    const failing = Promise.reject(new Error('no core'));
    await expect(openFirstUsableCopy([fakeCopy('indexedDB', newImage())], openImage, failing)).rejects.toThrow(
      'no core',
    );
    expect(await storedKeys()).toEqual(before);
  });

  it('stops at the first copy found and reads no further', async () => {
    const reads: string[] = [];
    const candidates = [
      fakeCopy('file', undefined, reads),
      fakeCopy('indexedDB', newImage(), reads),
      fakeCopy('localStorage', newImage(), reads),
    ];
    const opened = await openFirstUsableCopy(candidates, openImage);
    expect(opened.copy?.name).toBe('indexedDB');
    expect(reads).toEqual(['file', 'indexedDB']);
  });

  it("keeps another program's database aside and opens an image left in write-ahead-log mode", async () => {
    runDatabaseCommand('db.createFresh');
    const tables = await queryAll<{ name: string }>(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
    );
    for (const { name } of tables) await execute(`DROP TABLE ${name}`);
    await execute('CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)');
    const foreign = exportImage();
    const walImage = newImage();
    walImage[18] = walImage[19] = 2; // the header of a file some tool switched to WAL

    const opened = await openFirstUsableCopy([fakeCopy('file', foreign), fakeCopy('indexedDB', walImage)], openImage);
    expect(opened.copy?.name).toBe('indexedDB');
    expect(opened.failed.map((f) => [f.copy.name, String(f.error)])).toEqual([
      ['file', "Error: the stored image is not this system's database: it has no table users"],
    ]);
    const kept = (await storedKeys()).filter((key) => key.startsWith('unusable_file_'));
    const keptImages = await Promise.all(kept.map((key) => loadFromIndexedDb(key)));
    expect(keptImages).toContainEqual(foreign);
    expect(await queryAll('SELECT count(*) AS n FROM products')).toEqual([{ n: 2 }]);
  });

  it('names, for every copy refused, why and where its bytes are kept, and that the file stays', async () => {
    const damaged = newImage().slice(0, -3);
    const opened = await openFirstUsableCopy([fakeCopy('file', damaged), fakeCopy('indexedDB', damaged)], openImage);
    expect(opened.copy).toBeUndefined();
    const keys = opened.failed.map((f) => f.keptAs);
    expect(keys).toEqual([
      expect.stringMatching(/^unusable_file_\d+$/),
      expect.stringMatching(/^unusable_indexedDB_\d+$/),
    ]);
    expect(await loadFromIndexedDb(keys[0])).toEqual(damaged);
    const { message } = new StoreRefused(opened.failed);
    expect(message).toMatch(/^Database load failed: /);
    expect(message).toContain(`The file tillwick.sqlite was refused (the stored image is damaged: `);
    expect(message).toContain(`its bytes are kept in IndexedDB as ${keys[0]}, and the file is left as it is.`);
    expect(message).toContain(`The IndexedDB copy was refused`);
    expect(message).toContain(`kept in IndexedDB as ${keys[1]}.`);
  });

  it('keeps an unusable image aside before a later copy replaces it', async () => {
    const bad = new TextEncoder().encode('damaged');
    await keepAside(fakeCopy('file'), bad, 1234);
    expect(await loadFromIndexedDb('unusable_file_1234')).toEqual(bad);
  });

  it('moves a copy found only in localStorage to IndexedDB', async () => {
    const image = newImage();
    await localStorageCopy.write({ bytes: image });
    const opened = await openFirstUsableCopy([localStorageCopy], openImage);
    expect(opened.copy).toBe(localStorageCopy);
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBeNull();
    expect(await loadFromIndexedDb()).toEqual(image);
  });
});

describe('opening the first copy again', () => {
  it('takes back what the copy lacks and enforces references no more than after a start', async () => {
    runDatabaseCommand('db.createFresh');
    await execute("INSERT INTO customers (name, phone) VALUES ('Asha', '9800000001')");
    const saved = exportImage();
    await saveToIndexedDb(saved);
    await execute("INSERT INTO customers (name, phone) VALUES ('Meera', '9800000002')");
    expect(await reopenFirstCopy()).toBe(true);
    expect(await queryAll('SELECT name FROM customers')).toEqual([{ name: 'Asha' }]);
    // A retried sale naming the customer the reopening took back is stored, as it would be
    // after a start, and not refused by the reference.
    await execute("INSERT INTO bills (bill_number, customer_id) VALUES ('BILL-00001', 2)");
    expect(await queryAll('SELECT customer_id FROM bills')).toEqual([{ customer_id: 2 }]);
  });
});

describe('the localStorage copy', () => {
  it('keeps only images smaller than its limit, 2 MiB; a larger one leaves the last small image', async () => {
    const copy = localStorageCopyBelow(8);
    await copy.write({ bytes: new Uint8Array([7, 7]) });
    const small = localStorage.getItem(LOCAL_STORAGE_KEY);
    expect(small).toBe(btoa('\x07\x07'));
    await copy.write({ bytes: new Uint8Array(8) });
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBe(small);
    await copy.write({ bytes: new Uint8Array(7) });
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBe(btoa('\0'.repeat(7)));
    await localStorageCopy.write({ bytes: new Uint8Array(2 * 1024 * 1024) });
    expect(localStorage.getItem(LOCAL_STORAGE_KEY)).toBe(btoa('\0'.repeat(7)));
  });

  it('ignores text that is not Base64', async () => {
    localStorage.setItem(LOCAL_STORAGE_KEY, '***');
    expect(await localStorageCopy.read()).toBeUndefined();
  });
});

describe('the host file copy', () => {
  const hostAnswers = (answer: (command: string, args: Record<string, unknown>) => unknown) => {
    const invoke = vi.fn(async (command: string, args: Record<string, unknown>) => answer(command, args));
    window.__TILLWICK_HOST__ = { invoke };
    return invoke;
  };
  afterEach(() => {
    delete window.__TILLWICK_HOST__;
  });

  it('reads a missing file as none, and stops the start at a file that exists but cannot be read', async () => {
    const cases: { answer: () => unknown; read: 'none' | 'bytes' | 'unreadable'; reason?: string }[] = [
      { answer: () => null, read: 'none' },
      { answer: () => newImage(), read: 'bytes' },
      {
        answer: () => Promise.reject(new Error('failed to read file at path: /c/tillwick.sqlite: Permission denied')),
        read: 'unreadable',
        reason: 'failed to read file at path: /c/tillwick.sqlite: Permission denied',
      },
      {
        answer: () => Promise.reject(new Error('failed to read file at path: /c/tillwick.sqlite: not a regular file')),
        read: 'unreadable',
        reason: 'not a regular file',
      },
      { answer: () => btoa('SQLite format 3'), read: 'unreadable', reason: 'the host answered no bytes' },
    ];
    for (const { answer, read, reason } of cases) {
      hostAnswers(answer);
      const info = vi.mocked(console.info);
      info.mockClear();
      const file: StoredCopy = { ...hostFileCopy };
      const next = fakeCopy('indexedDB', newImage());
      const search = openFirstUsableCopy([file, next], openImage);
      if (read === 'unreadable') {
        const error = await search.catch((failure: unknown) => failure);
        expect(error).toBeInstanceOf(StoreFileUnreadable);
        expect((error as Error).message).toContain(reason);
        expect(writableCopies([file, next])).toEqual([next]);
        continue;
      }
      const opened = await search;
      expect(opened.copy).toBe(read === 'bytes' ? file : next);
      expect(writableCopies([file, next])).toEqual([file, next]);
      if (read === 'bytes') expect(info).toHaveBeenCalledWith('[DB] Loaded from disk');
      else expect(info).toHaveBeenCalledWith('[DB] Disk not found or inaccessible, trying localStorage fallbacks');
    }
  });

  it('never counts a save as in the first copy while that copy may not be written', async () => {
    const written: string[] = [];
    const copy = (name: 'indexedDB' | 'localStorage'): StoredCopy => ({
      name,
      read: async () => undefined,
      write: async () => void written.push(name),
    });
    const run = saveImageToCopies(() => ({ bytes: newImage(), digest: '' }), [copy('indexedDB')], false);
    await expect(run.firstCopy).rejects.toThrow('the first stored copy cannot be written');
    await run.done;
    expect(written).toEqual(['indexedDB']);
  });

  it('hands the host the image bytes themselves, not text', async () => {
    const invoke = hostAnswers(() => null);
    const image = newImage();
    await hostFileCopy.write({ bytes: image });
    expect(invoke).toHaveBeenCalledWith('plugin:fs|write_file', {
      path: 'tillwick.sqlite',
      contents: image,
      options: { baseDir: 13 },
    });
    expect(invoke.mock.calls[0][1].contents).toBe(image); // the export's own array, not a copy
    expect(console.info).toHaveBeenCalledWith('[DB] Saved to disk');
  });

  it("leaves the IndexedDB copy of an image the file holds to the host, and puts it itself where the host can't", async () => {
    const cases = [
      { what: 'the file holds the image', file: () => null, copy: () => null, pageputs: false },
      {
        what: 'the host did not copy the file',
        file: () => null,
        copy: () => Promise.reject(new Error('the hidden page did not load')),
        pageputs: true,
      },
      {
        what: 'the file write failed',
        file: () => Promise.reject(new Error('No space left on device')),
        copy: () => null,
        pageputs: true,
      },
    ];
    vi.spyOn(console, 'error').mockImplementation(() => {});
    for (const { what, file, copy, pageputs } of cases) {
      await new Promise((resolve) => (indexedDB.deleteDatabase(PERSISTENCE_DB).onsuccess = resolve));
      const invoke = hostAnswers((command) => (command === 'plugin:fs|write_file' ? file() : copy()));
      const image = newImage();
      await saveImageToCopies(() => ({ bytes: image, digest: '' }), [hostFileCopy, indexedDbCopy]).done;

      const copies = invoke.mock.calls.filter(([command]) => command === 'copy_file_to_indexeddb');
      const fileSaved = what !== 'the file write failed';
      expect(
        copies.map(([, args]) => args),
        what,
      ).toEqual(fileSaved ? [{ path: 'tillwick.sqlite', options: { baseDir: 13 }, length: image.length }] : []);
      expect(await loadFromIndexedDb(), what).toEqual(pageputs ? image : undefined);
      expect(console.info, what).toHaveBeenLastCalledWith('[DB] Sync: IndexedDB updated');
    }
  });
});
