import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { loadCoreForTests } from '../core/testCore';
import type { SessionUser } from './users';
import {
  SessionStore,
  confirmRestoredSession,
  promptAdmin,
  requireAdminAuthEvent,
  resolveAdminPrompt,
  sessionStorageKey,
} from './SessionStore';

const store = () => SessionStore.getState();
const stored = () => JSON.parse(sessionStorage.getItem(sessionStorageKey) ?? 'null');
const owner = { id: 1, username: 'Owner', role: 'SUPERADMIN', totp_enrolled: 1 };

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  store().logout();
});

describe('sign-in', () => {
  it.each([
    ['1111', true, { id: 1, username: 'Owner', role: 'SUPERADMIN', totp_enrolled: 0 }],
    ['3333', true, { id: 3, username: 'Cashier', role: 'CASHIER', totp_enrolled: 0 }],
    ['9999', false, null],
    ['111', false, null],
  ])('PIN %s gives %s', async (pin, result, user) => {
    expect(await store().login(pin)).toBe(result);
    expect(store().user).toEqual(user);
    expect(store().pendingTotpUser).toBeNull();
  });

  it('asks an enrolled owner for a code, and only the owner', async () => {
    await execute("UPDATE users SET totp_enrolled = 1, totp_secret = 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ'");
    expect(await store().login('2222')).toBe(true);
    expect(store().user?.username).toBe('Admin');

    store().logout();
    expect(await store().login('1111')).toBe('TOTP_REQUIRED');
    expect(store().user).toBeNull();
    expect(store().pendingTotpUser).toEqual(owner);
    expect(stored()).toEqual({ state: { user: null }, version: 0 });

    store().completeTotpLogin();
    expect(store().user).toEqual(owner);
    expect(store().pendingTotpUser).toBeNull();
    store().completeTotpLogin();
    expect(store().user).toEqual(owner);
  });

  it('keeps only the signed-in user in session storage, without PIN or secret', async () => {
    await execute("UPDATE users SET totp_secret = 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ' WHERE id = 3");
    await store().login('3333');
    const text = sessionStorage.getItem(sessionStorageKey) ?? '';
    expect(JSON.parse(text)).toEqual({
      state: { user: { id: 3, username: 'Cashier', role: 'CASHIER', totp_enrolled: 0 } },
      version: 0,
    });
    expect(text).not.toMatch(/pin|totp_secret|3333|GEZDGNBV/);
    store().logout();
    expect(stored()).toEqual({ state: { user: null }, version: 0 });
  });

  it('after a reload keeps the signed-in user and drops the owner owing a code', async () => {
    const reloaded = async () => {
      vi.resetModules();
      return (await import('./SessionStore')).SessionStore.getState();
    };
    await store().login('3333');
    expect((await reloaded()).user?.username).toBe('Cashier');

    await execute('UPDATE users SET totp_enrolled = 1 WHERE id = 1');
    store().logout();
    expect(await store().login('1111')).toBe('TOTP_REQUIRED');
    const fresh = await reloaded();
    expect([fresh.user, fresh.pendingTotpUser]).toEqual([null, null]);
  });

  it('keeps a restored sign-in only while its user is stored with that name and role', async () => {
    const cases: [string, () => Promise<unknown>, string | null][] = [
      ['unchanged', async () => {}, 'Cashier'],
      ['deleted', () => execute('DELETE FROM users WHERE id = 3'), null],
      ['given another role', () => execute("UPDATE users SET role = 'ADMIN' WHERE id = 3"), null],
      ['renamed', () => execute("UPDATE users SET username = 'Till' WHERE id = 3"), null],
    ];
    for (const [what, change, expected] of cases) {
      runDatabaseCommand('db.createNew');
      await store().login('3333');
      await change();
      await confirmRestoredSession();
      expect(store().user?.username ?? null, what).toBe(expected);
    }
    // A record written into session storage by hand names no stored user.
    runDatabaseCommand('db.createNew');
    SessionStore.setState({ user: { id: 1, role: 'SUPERADMIN' } as SessionUser });
    await confirmRestoredSession();
    expect(store().user).toBeNull();
    expect(stored()).toEqual({ state: { user: null }, version: 0 });
  });

  it('passes a failing query on and leaves the state as it was', async () => {
    await store().login('3333');
    await execute('DROP TABLE users');
    await expect(store().login('1111')).rejects.toThrow('no such table: users');
    expect(store().user?.username).toBe('Cashier');
  });
});

describe('supervisor requests', () => {
  it('sends the event, and a second request answers the first one false', async () => {
    const events = vi.fn();
    window.addEventListener(requireAdminAuthEvent, events);
    const first = store().promptAdmin();
    const second = promptAdmin();
    expect(events).toHaveBeenCalledTimes(2);
    await expect(first).resolves.toBe(false);
    resolveAdminPrompt(true);
    await expect(second).resolves.toBe(true);
    // Nothing pending: nothing happens.
    resolveAdminPrompt(false);
    window.removeEventListener(requireAdminAuthEvent, events);
  });
});
