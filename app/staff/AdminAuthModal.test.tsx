import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { settle, testScreen } from '../testScreen';
import { AdminAuthModal } from './AdminAuthModal';
import { SessionStore, promptAdmin } from './SessionStore';

const { root } = testScreen();

const dialog = () => root.querySelector('.modal-content');
const button = (label: string) =>
  [...root.querySelectorAll('button')].find((candidate) => candidate.textContent === label)!;
// Lets the dialog's awaited lookup finish and its state reach the screen.

async function press(...labels: string[]) {
  for (const label of labels) act(() => button(label).click());
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  act(() => render(<AdminAuthModal />, root));
});

const signInAs = (id: number, username: string, role: string) =>
  SessionStore.setState({ user: { id, username, role, totp_enrolled: 0 }, pendingTotpUser: null });

describe('AdminAuthModal', () => {
  it.each([
    ['ADMIN', 2, 'Admin'],
    ['SUPERADMIN', 1, 'Owner'],
  ])('answers true at once for %s without showing itself', async (role, id, username) => {
    signInAs(id, username, role);
    const answer = promptAdmin();
    await settle();
    expect(dialog()).toBeNull();
    await expect(answer).resolves.toBe(true);
  });

  it("refuses the cashier's own PIN and accepts an administrator's", async () => {
    signInAs(3, 'Cashier', 'CASHIER');
    let answer: boolean | undefined;
    void promptAdmin().then((result) => (answer = result));
    await settle();
    expect(dialog()?.textContent).toContain('Authorization Required');
    expect(dialog()?.textContent).toContain('Supervisor PIN Required');

    await press('3', '3', '3', '3', '3');
    expect(root.querySelectorAll('.pin-dot.filled')).toHaveLength(4);
    await press('VERIFY');
    expect(root.querySelector('.auth-error')?.textContent).toBe('Invalid Admin PIN');
    expect(root.querySelectorAll('.pin-dot.filled')).toHaveLength(0);
    expect(answer).toBeUndefined();

    await press('2', '2');
    expect(root.querySelector('.auth-error')).toBeNull();
    await press('2', '3', 'DEL', '2', 'VERIFY');
    expect(dialog()).toBeNull();
    expect(answer).toBe(true);
  });

  it('answers false when closed by its button or by the overlay, not by a click inside', async () => {
    signInAs(3, 'Cashier', 'CASHIER');
    const byButton = promptAdmin();
    await settle();
    act(() => (root.querySelector('button[aria-label="Close"]') as HTMLButtonElement).click());
    await expect(byButton).resolves.toBe(false);
    expect(dialog()).toBeNull();

    const byOverlay = promptAdmin();
    await settle();
    await press('2');
    act(() => (dialog() as HTMLElement).click());
    expect(dialog()).not.toBeNull();
    const overlay = root.querySelector('.modal-overlay') as HTMLElement;
    act(() => void overlay.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    act(() => overlay.click());
    await expect(byOverlay).resolves.toBe(false);

    // A new request starts empty.
    void promptAdmin();
    await settle();
    expect(root.querySelectorAll('.pin-dot.filled')).toHaveLength(0);
  });

  it('holds the focus and every key, takes no digit from the keyboard and stays open on Escape', async () => {
    signInAs(3, 'Cashier', 'CASHIER');
    const behind = vi.fn();
    window.addEventListener('keydown', behind);
    void promptAdmin();
    await settle();
    expect(document.activeElement).toBe(dialog());
    for (const key of ['2', 'Enter', 'Escape']) {
      act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })));
    }
    window.removeEventListener('keydown', behind);
    expect(behind).not.toHaveBeenCalled();
    expect(dialog()).not.toBeNull();
    expect(root.querySelectorAll('.pin-dot.filled')).toHaveLength(0);

    // A click on the pad leaves the focus on the box, so Enter cannot press that button again.
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    button('2').dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
  });
});
