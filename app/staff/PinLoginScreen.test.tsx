import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { PinLoginScreen } from './PinLoginScreen';
import { SessionStore } from './SessionStore';

const { root } = testScreen();
const toasts = shownToasts((toast) => `${toast.type}: ${toast.message}`);

const dots = () => root.querySelectorAll('.pin-dot.filled').length;
// Keys reach the screen wherever the focus is; all of them are sent before any redraw.
const keys = (...names: string[]) =>
  act(() => names.forEach((key) => window.dispatchEvent(new KeyboardEvent('keydown', { key }))));

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  SessionStore.getState().logout();
  act(() => render(<PinLoginScreen />, root));
});

describe('PinLoginScreen', () => {
  it('edits the entry from the keyboard', async () => {
    const cases: [string[], number][] = [
      [['1', '2', '3', '4', '5'], 4],
      [['Backspace'], 3],
      [['a', ' ', 'Tab'], 3],
      [['Escape'], 0],
      [['Enter'], 0],
    ];
    for (const [pressed, count] of cases) {
      keys(...pressed);
      await settle();
      expect(dots(), pressed.join(' ')).toBe(count);
    }
    expect(toasts).toEqual([]);
  });

  it('signs in with keys typed faster than the screen redraws', async () => {
    const log = vi.spyOn(console, 'info').mockImplementation(() => {});
    keys('3', '3', '3', 'Enter');
    await settle();
    expect(toasts).toEqual(['error: Invalid PIN']);
    expect(dots()).toBe(0);
    keys('3', '3', '3', '3', 'Enter', 'Enter');
    await settle();
    expect(SessionStore.getState().user?.username).toBe('Cashier');
    expect(log.mock.calls).toEqual([
      ['[Login] Result:', false],
      ['[Login] Result:', true],
    ]);
    log.mockRestore();
  });

  it('keeps the entry and tells the console when the sign-in fails', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    runDatabaseCommand('db.execute', { sql: 'DROP TABLE users', params: [] });
    keys('1', '1', '1', '1', 'Enter');
    await settle();
    expect(toasts).toEqual(['error: Login failed. Check console for details.']);
    expect(dots()).toBe(4);
    expect(log.mock.calls[0][0]).toBe('[Login] Error during login:');
    expect(JSON.stringify(log.mock.calls)).not.toContain('1111');
    log.mockRestore();
  });
});
