// The page's core has a 32-bit time_t: periods ending past January 2038 must still hold their
// bills, and a date it cannot read is refused, never answered as an empty period.
import { beforeAll, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { getPnL } from './billService';

beforeAll(loadCoreForTests);

it.each([
  ['2037-12-31', 120],
  ['2038-01-19', 123],
  ['2099-12-31', 4123],
])('a period from 2020 to %s holds its bills', async (end, revenue) => {
  runDatabaseCommand('db.createNew');
  await execute(
    `INSERT INTO bills (bill_number, net_amount, created_at) VALUES
     ('B1', 100, '2030-06-01 06:00:00'), ('B2', 20, '2037-12-31 10:00:00'),
     ('B3', 3, '2038-01-19 18:00:00'), ('B4', 4000, '2099-12-31 12:00:00')`,
  );
  expect((await getPnL('2020-01-01', end)).revenue).toBe(revenue);
});

it('refuses a date it cannot read', async () => {
  runDatabaseCommand('db.createNew');
  await expect(getPnL('2020-01-01', '2038-02-30')).rejects.toThrow('Invalid date: 2038-02-30');
});
