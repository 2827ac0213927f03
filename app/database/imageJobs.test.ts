import 'fake-indexeddb/auto';
import { beforeAll, describe, expect, it } from 'vitest';
import { exportImageForSave, keepSaveBuffer, openImage } from '../core/core';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from './commands';
import { runImageJob } from './imageJobs';
import { loadFromIndexedDb } from './indexedDb';
import { execute, queryOne } from './query';

// The image's size as the engine counts it: its pages.
async function imageSize(): Promise<number | undefined> {
  const row = await queryOne<{ n: number }>(
    'SELECT page_count * page_size AS n FROM pragma_page_count(), pragma_page_size()',
  );
  return row?.n;
}

beforeAll(loadCoreForTests);

describe("a save's copy of the image", () => {
  it('is exported into one buffer kept from save to save, holding exactly the image', async () => {
    runDatabaseCommand('db.createNew');
    const first = exportImageForSave();
    expect(first.bytes.byteLength).toBe(await imageSize());
    keepSaveBuffer(first.bytes);
    await execute("INSERT INTO settings (key, value) VALUES ('note', 'a change')");
    const size = await imageSize();
    const second = exportImageForSave();
    expect(second.bytes.buffer).toBe(first.bytes.buffer);
    expect(second.bytes.byteLength).toBe(size);
    // The bytes are the database: opened, they hold the change.
    openImage(second.bytes.slice());
    expect(await queryOne("SELECT value FROM settings WHERE key = 'note'")).toEqual({ value: 'a change' });
  });

  it('is stored in IndexedDB without the spare room of its buffer, and its Base64 is its own', async () => {
    const room = new Uint8Array(64);
    room.set([83, 81, 76, 105, 116, 101]);
    const bytes = room.subarray(0, 6);
    const stored = await runImageJob({ kind: 'indexedDb', bytes });
    expect(stored).toEqual({ bytes });
    const read = await loadFromIndexedDb();
    expect(read).toEqual(new Uint8Array([83, 81, 76, 105, 116, 101]));
    expect(read?.buffer.byteLength).toBe(6);
    expect((await runImageJob({ kind: 'base64', bytes })).text).toBe(btoa('SQLite'));
  });
});
