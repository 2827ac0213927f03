import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { SessionStore } from './SessionStore';
import { TwoFactorSection } from './TwoFactorSection';
import { getTotpSecret, isTotpEnrolled, markTotpEnrolled, saveTotpSecret } from './users';

const { root } = testScreen();
const toasts = shownToasts((toast) => `${toast.type}: ${toast.message}`);

// The browser draws the QR picture; codes are the core's (tested there): here one code is right.
vi.mock('./totp', async (original) => ({
  ...(await original<typeof import('./totp')>()),
  qrCodeDataUrl: async () => 'data:image/png;base64,',
  verifyTotp: async (_secret: string, code: string) => code === '123456',
}));

const button = (text: string) =>
  [...root.querySelectorAll('button')].find((candidate) => candidate.textContent?.includes(text));
const shownSecret = () => root.querySelector('.secret-text')?.textContent ?? '';

async function click(text: string) {
  act(() => button(text)!.click());
  await settle();
}

async function typeCode(code: string) {
  const field = root.querySelector('.code-input') as HTMLInputElement;
  act(() => {
    field.value = code;
    field.dispatchEvent(new Event('input'));
  });
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  SessionStore.setState({ user: { id: 1, username: 'Owner', role: 'SUPERADMIN', totp_enrolled: 0 } });
  window.confirm = () => true;
  act(() => render(<TwoFactorSection />, root));
  await settle();
});

describe('TwoFactorSection', () => {
  it('stores a first secret at once and enrols only after a right code', async () => {
    expect(root.textContent).toContain('Set up Two-Factor Authentication');
    await click('Set up 2FA');
    const secret = shownSecret();
    expect(secret).toMatch(/^[A-Z2-7]{32}$/);
    expect(await getTotpSecret(1)).toBe(secret);
    expect(button('Confirm & Enable 2FA')?.disabled).toBe(true);

    await typeCode('12a34x5');
    expect((root.querySelector('.code-input') as HTMLInputElement).value).toBe('12345');
    await typeCode('654321');
    await click('Confirm & Enable 2FA');
    expect(toasts).toEqual(['error: Invalid code. Try again.']);
    expect(await isTotpEnrolled(1)).toBe(false);

    await typeCode('123456');
    await click('Confirm & Enable 2FA');
    expect(toasts[1]).toBe('success: 2FA enabled successfully');
    expect(await isTotpEnrolled(1)).toBe(true);
    expect(root.textContent).toContain('2FA is Active');
    expect(button('Set up 2FA')).toBeUndefined();
  });

  it('shows an enrolled owner the active view, and disabling clears the secret', async () => {
    await saveTotpSecret(1, 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ');
    await markTotpEnrolled(1);
    act(() => render(null, root));
    act(() => render(<TwoFactorSection />, root));
    await settle();
    expect(root.textContent).toContain('2FA is Active');
    await click('Disable 2FA');
    expect(toasts).toEqual(['info: 2FA disabled']);
    expect(await getTotpSecret(1)).toBeUndefined();
    expect(await isTotpEnrolled(1)).toBe(false);
    expect(root.textContent).toContain('Set up Two-Factor Authentication');
  });
});
