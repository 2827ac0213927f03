import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { SessionStore } from './SessionStore';
import { TotpVerifyScreen } from './TotpVerifyScreen';
import { markTotpEnrolled, saveTotpSecret } from './users';

const { root } = testScreen();
const toasts = shownToasts((toast) => `${toast.type}: ${toast.message}`);

// Codes are the core's (tested there); here one code is right.
vi.mock('./totp', async (original) => ({
  ...(await original<typeof import('./totp')>()),
  verifyTotp: async (_secret: string, code: string) => code === '123456',
}));

const owner = { id: 1, username: 'Owner', role: 'SUPERADMIN', totp_enrolled: 1 as const };
const boxes = () => [...root.querySelectorAll('.totp-box')].map((box) => box.textContent).join('');
const error = () => root.querySelector('.auth-error')?.textContent ?? '';

async function press(...labels: string[]) {
  for (const label of labels) {
    const button = [...root.querySelectorAll('button')].find((candidate) => candidate.textContent === label)!;
    act(() => button.click());
  }
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await saveTotpSecret(1, 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ');
  await markTotpEnrolled(1);
  SessionStore.setState({ user: null, pendingTotpUser: owner });
  act(() => render(<TotpVerifyScreen />, root));
});

describe('TotpVerifyScreen', () => {
  it('takes six digits, refuses short and wrong codes, and signs in with the right one', async () => {
    expect(root.textContent).toContain('User: Owner');
    await press('1', '2', '3', '4', '5', 'VERIFY');
    expect([boxes(), error()]).toEqual(['12345_', 'Enter a 6-digit code']);
    await press('9', '9');
    expect([boxes(), error()]).toEqual(['123459', '']);
    await press('VERIFY');
    expect([boxes(), error()]).toEqual(['______', 'Invalid code. Try again.']);
    expect(SessionStore.getState().user).toBeNull();

    await press('1', '2', '3', '4', '5', '7', 'CLEAR', '6', 'VERIFY');
    expect(SessionStore.getState()).toMatchObject({ user: owner, pendingTotpUser: null });
    expect(toasts).toEqual(['success: 2FA verification successful']);
  });

  it.each([
    ['disabled meanwhile: the PIN was enough', false, '', owner, ''],
    ['enrolled without a secret: stays pending', true, '', null, '2FA not configured. Contact administrator.'],
  ])('%s', async (_case, enrolled, secret, user, message) => {
    await saveTotpSecret(1, secret);
    await markTotpEnrolled(1, enrolled);
    await press('0', '0', '0', '0', '0', '0', 'VERIFY');
    expect(SessionStore.getState().user).toEqual(user);
    expect(error()).toBe(message);
    expect(toasts).toEqual([]);
  });

  it('shows a failing check after its own words, and Cancel & Logout signs out', async () => {
    runDatabaseCommand('db.execute', { sql: 'DROP TABLE users', params: [] });
    await press('1', '2', '3', '4', '5', '6', 'VERIFY');
    expect(error()).toBe('Verification failed: no such table: users');
    await press('Cancel & Logout');
    expect(SessionStore.getState()).toMatchObject({ user: null, pendingTotpUser: null });
    expect(root.innerHTML).toBe('');
  });
});
