import { beforeAll, expect, it } from 'vitest';
import { openImage } from '../core/core';
import { exportImage, loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { findUserByPin } from '../staff/users';
import { waitingForPinNotice } from './dataMaintenance';

beforeAll(loadCoreForTests);

it('names at start the default user that came back without a PIN, whose initial one another holds', async () => {
  runDatabaseCommand('db.createFresh');
  expect(await waitingForPinNotice()).toBeUndefined();
  // A store from before the seeding was remembered, the cashier deleted and its PIN given to Ravi.
  await execute("DELETE FROM users WHERE username = 'Cashier'");
  await execute("DELETE FROM settings WHERE key = 'default_users_seeded'");
  await execute("INSERT INTO users (username, pin, role) VALUES ('Ravi', '3333', 'CASHIER')");
  openImage(exportImage());
  expect(await waitingForPinNotice()).toBe(
    'Cashier came back without a PIN, as another user has the initial one. Give it a PIN under Settings, User & Role Management.',
  );
  expect((await findUserByPin('3333'))?.username).toBe('Ravi');
});
