// A start opens the image as last saved without its integrity check, and any other in full; the
// digest a save records is XXH64 of the bytes written, as the native core computes it.
import 'fake-indexeddb/auto';
import { afterAll, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { exportImageForSave, onDataChanged } from '../core/core';
import { exportImageWithDigest, loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from './commands';
import { loadFromIndexedDb, openPersistenceDb, PERSISTENCE_STORE, saveToIndexedDb } from './indexedDb';
import { initDatabase, SAVED_DIGEST_KEY, saveDatabase, StoreRefused } from './persistence';
import { execute, queryAll } from './query';

const SKIPPED = '[DB] Image as last saved: integrity check skipped';

// XXH64 with seed 0, written from its published description, as the reference for the core's.
function xxh64(bytes: Uint8Array): string {
  const mask = (1n << 64n) - 1n;
  const [p1, p2, p3, p4, p5] = [
    0x9e3779b185ebca87n,
    0xc2b2ae3d27d4eb4fn,
    0x165667b19e3779f9n,
    0x85ebca77c2b2ae63n,
    0x27d4eb2f165667c5n,
  ];
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const rotl = (x: bigint, r: bigint) => ((x << r) | (x >> (64n - r))) & mask;
  const round = (acc: bigint, input: bigint) => (rotl((acc + input * p2) & mask, 31n) * p1) & mask;
  const merge = (hash: bigint, lane: bigint) => (((hash ^ round(0n, lane)) * p1 + p4) & mask) as bigint;
  let at = 0;
  let hash: bigint;
  if (bytes.length >= 32) {
    const lanes = [(p1 + p2) & mask, p2, 0n, (mask + 1n - p1) & mask];
    for (; bytes.length - at >= 32; at += 32)
      for (let lane = 0; lane < 4; lane++) lanes[lane] = round(lanes[lane], view.getBigUint64(at + 8 * lane, true));
    hash = (rotl(lanes[0], 1n) + rotl(lanes[1], 7n) + rotl(lanes[2], 12n) + rotl(lanes[3], 18n)) & mask;
    for (const lane of lanes) hash = merge(hash, lane);
  } else hash = p5;
  hash = (hash + BigInt(bytes.length)) & mask;
  for (; bytes.length - at >= 8; at += 8)
    hash = (rotl(hash ^ round(0n, view.getBigUint64(at, true)), 27n) * p1 + p4) & mask;
  if (bytes.length - at >= 4) {
    hash = (rotl(hash ^ ((BigInt(view.getUint32(at, true)) * p1) & mask), 23n) * p2 + p3) & mask;
    at += 4;
  }
  for (; at < bytes.length; at++) hash = (rotl(hash ^ ((BigInt(bytes[at]) * p5) & mask), 11n) * p1) & mask;
  hash = ((hash ^ (hash >> 33n)) * p2) & mask;
  hash = ((hash ^ (hash >> 29n)) * p3) & mask;
  return (hash ^ (hash >> 32n)).toString(16).padStart(16, '0');
}

async function clearIndexedDb(): Promise<void> {
  const db = await openPersistenceDb();
  await new Promise<void>((resolve, reject) => {
    const tx = db.transaction(PERSISTENCE_STORE, 'readwrite');
    tx.objectStore(PERSISTENCE_STORE).clear();
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
  db.close();
}

// The save a start queued, which may still be running.
async function startsSave(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
  onDataChanged(undefined);
  await saveDatabase();
}

beforeAll(loadCoreForTests);
afterAll(startsSave);
// Each start begins with no copy and no save of an earlier start still running.
beforeEach(async () => {
  await startsSave();
  localStorage.clear();
  await clearIndexedDb();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

it('the reference digest is XXH64', () => {
  expect(xxh64(new Uint8Array())).toBe('ef46db3751d8e999');
  expect(xxh64(new TextEncoder().encode('abc'))).toBe('44bc2cf5ad770999');
  expect(xxh64(Uint8Array.from({ length: 100 }, (_, i) => (i * 7 + 3) & 0xff))).toBe('a61f8d4c170fe531');
});

it("a save's digest is XXH64 of the whole image it exports", async () => {
  runDatabaseCommand('db.createNew');
  // A store of the first start, then one with some 600 kB more in it.
  for (const rows of [0, 600]) {
    await execute(
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
       INSERT INTO audit_log (user_id, action, details) SELECT 't', 'n', hex(randomblob(500)) FROM n WHERE ? > 0`,
      [rows, rows],
    );
    const { bytes, digest } = exportImageForSave();
    expect(digest, `${bytes.length} bytes`).toBe(xxh64(bytes));
  }
});

it('a start skips the check for the image as last saved, and each save records its digest', async () => {
  runDatabaseCommand('db.createNew');
  const saved = exportImageWithDigest();
  expect(saved.digest).toBe(xxh64(saved.bytes));
  await saveToIndexedDb(saved.bytes);
  localStorage.setItem(SAVED_DIGEST_KEY, saved.digest);

  await initDatabase();
  expect(console.info).toHaveBeenCalledWith(SKIPPED);

  await execute("UPDATE products SET name = 'Renamed' WHERE id = 1");
  await saveDatabase();
  const stored = (await loadFromIndexedDb())!;
  expect(stored).not.toEqual(saved.bytes);
  expect(localStorage.getItem(SAVED_DIGEST_KEY)).toBe(xxh64(stored));
});

it('a start checks in full a copy one byte away from the image as last saved', async () => {
  runDatabaseCommand('db.createNew');
  const [{ rootpage }] = await queryAll<{ rootpage: number }>(
    "SELECT rootpage FROM sqlite_master WHERE name = 'expenses'",
  );
  const saved = exportImageWithDigest();
  const damaged = saved.bytes.slice();
  // The expenses table's root page no longer says what kind of page it is: only the check reads it.
  damaged[(rootpage - 1) * ((saved.bytes[16] << 8) | saved.bytes[17])] = 0;
  await saveToIndexedDb(damaged);
  localStorage.setItem(SAVED_DIGEST_KEY, saved.digest);

  // The only copy refused, nothing opens in its place.
  await expect(initDatabase()).rejects.toBeInstanceOf(StoreRefused);
  expect(console.info).not.toHaveBeenCalledWith(SKIPPED);
  expect(console.warn).toHaveBeenCalledWith('[DB] The indexedDB copy cannot be used:', expect.any(Error));
  expect(console.error).toHaveBeenCalledWith(
    '[DB] Every stored copy was refused; nothing is opened:',
    expect.stringContaining('The IndexedDB copy was refused'),
  );
});
