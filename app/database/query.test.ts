import { beforeAll, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from './commands';
import { queryAll } from './query';

beforeAll(loadCoreForTests);

// The page has no randomness of its own for the engine; the platform's must reach it.
it('answers SQL that asks the engine for random values', async () => {
  runDatabaseCommand('db.createNew');
  const [row] = await queryAll<{ bytes: number; differ: number }>(
    'SELECT length(randomblob(16)) AS bytes, random() != random() AS differ',
  );
  expect(row).toEqual({ bytes: 16, differ: 1 });
});
