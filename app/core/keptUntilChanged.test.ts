import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { execute, queryAll } from '../database/query';
import { openImage } from './core';
import { keptUntilChanged } from './keptUntilChanged';
import { exportImage, loadCoreForTests } from './testCore';

beforeAll(loadCoreForTests);
beforeEach(() => void runDatabaseCommand('db.createFresh'));

// A read of the salesmen's names that counts how often it really read.
function countedRead() {
  let reads = 0;
  const read = keptUntilChanged(async (prefix: string) => {
    reads++;
    const rows = await queryAll<{ name: string }>('SELECT name FROM salesmen WHERE name LIKE ? ORDER BY id', [
      `${prefix}%`,
    ]);
    return rows.map((row) => row.name);
  });
  return { read, reads: () => reads };
}

describe('keptUntilChanged', () => {
  it('answers an unchanged store without reading, and reads again after any change', async () => {
    const { read, reads } = countedRead();
    await execute("INSERT INTO salesmen (id, name) VALUES (1, 'Ravi')");
    expect(await read('R')).toEqual(['Ravi']);
    expect(await read('R')).toEqual(['Ravi']);
    await queryAll('SELECT * FROM bills'); // a read changes nothing
    expect(await read('R')).toEqual(['Ravi']);
    expect(reads()).toBe(1);

    await execute("INSERT INTO salesmen (id, name) VALUES (2, 'Rani')");
    expect(await read('R')).toEqual(['Ravi', 'Rani']);
    expect(reads()).toBe(2);
    // Other arguments are another read.
    expect(await read('Ran')).toEqual(['Rani']);
    expect(reads()).toBe(3);

    // Another image opened, even one with the same rows, may answer otherwise.
    openImage(exportImage());
    expect(await read('Ran')).toEqual(['Rani']);
    expect(reads()).toBe(4);
  });

  it('keeps no failed read', async () => {
    let calls = 0;
    const read = keptUntilChanged(async () => {
      calls++;
      if (calls === 1) throw new Error('busy');
      return calls;
    });
    await expect(read()).rejects.toThrow('busy');
    expect(await read()).toBe(2);
    expect(await read()).toBe(2);
  });
});
