import { pbkdf2 } from 'fast-sha256';
import { beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { createUser, findUserByPin, updateUserPin } from './users';

// The script's PBKDF2, watched: a check over hashed users should leave it to the browser's own.
vi.mock('fast-sha256', async (importOriginal) => {
  const original = await importOriginal<typeof import('fast-sha256')>();
  return { ...original, pbkdf2: vi.fn(original.pbkdf2) };
});

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createNew'));

// Each hash is thousands of rounds, which a busy machine makes slow.
const PBKDF2_WORK_MS = 60_000;

it(
  "checks a PIN against every hashed user with the browser's PBKDF2, and finds the same users",
  async () => {
    await updateUserPin(2, '5102');
    await createUser('Ravi', '5104', 'CASHIER');
    vi.mocked(pbkdf2).mockClear();

    expect(await findUserByPin('5104')).toEqual({ id: 4, username: 'Ravi', role: 'CASHIER', totp_enrolled: 0 });
    expect(await findUserByPin('5102')).toMatchObject({ id: 2, username: 'Admin' });
    expect(await findUserByPin('1111')).toMatchObject({ id: 1, username: 'Owner' });
    expect(await findUserByPin('0000')).toBeUndefined();
    // A new PIN is checked against everybody's too; only its own fresh hash is the script's.
    await expect(createUser('Late', '5104', 'CASHIER')).rejects.toThrow('PIN already in use');
    expect(pbkdf2).not.toHaveBeenCalled();
    await updateUserPin(4, '5106');
    expect(pbkdf2).toHaveBeenCalledTimes(1);
    expect(await findUserByPin('5106')).toMatchObject({ username: 'Ravi' });
  },
  PBKDF2_WORK_MS,
);
