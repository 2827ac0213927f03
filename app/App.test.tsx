import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { SessionUser } from './staff/users';
import { settle, testScreen } from './testScreen';

const { root } = testScreen();

const calls: string[] = [];
vi.mock('./database/persistence', () => ({
  initDatabase: vi.fn(async () => void calls.push('initDatabase')),
  StoreFileUnreadable: class extends Error {},
  StoreRefused: class extends Error {
    refused = [{ copy: { name: 'file' }, keptAs: 'unusable_file_1' }];
  },
  startNewStore: vi.fn(async () => 'tillwick.sqlite.refused-20261218-101500'),
}));
vi.mock('./database/commands', () => ({ runDatabaseCommand: vi.fn(() => 300) }));
vi.mock('./database/SettingsStore', () => ({
  SettingsStore: { getState: () => ({ load: async () => void calls.push('settings'), get: () => undefined }) },
}));
vi.mock('./operations/expensesService', () => ({ seedExpenseCategories: vi.fn() }));
vi.mock('./customers/customerService', () => ({ recomputeCustomerSegments: vi.fn() }));
vi.mock('./staff/PinLoginScreen', () => ({ PinLoginScreen: () => <p class="pin-login-screen" /> }));
vi.mock('./staff/TotpVerifyScreen', () => ({ TotpVerifyScreen: () => <p class="totp-verify-screen" /> }));
vi.mock('./AppRoutes', () => ({ AppRoutes: () => <p class="app-routes" /> }));

const { App } = await import('./App');
const { initDatabase, startNewStore, StoreFileUnreadable, StoreRefused } = await import('./database/persistence');
const { seedExpenseCategories } = await import('./operations/expensesService');
const { recomputeCustomerSegments } = await import('./customers/customerService');
const { SessionStore } = await import('./staff/SessionStore');
const { staleCheckIntervalMs } = await import('./frame/exchangeRates');

beforeEach(() => {
  vi.clearAllMocks();
  calls.length = 0;
});
afterEach(() => {
  vi.restoreAllMocks();
});

it('seeds the expense categories before the splash ends, then recomputes the segments once', async () => {
  let finishSeeding = () => {};
  vi.mocked(seedExpenseCategories).mockImplementation(
    () => new Promise<void>((resolve) => (finishSeeding = () => (calls.push('seeded'), resolve()))),
  );
  vi.mocked(recomputeCustomerSegments).mockImplementation(async () => void calls.push('segments'));
  act(() => render(<App />, root));
  await settle();
  expect(root.querySelector('.pin-login-screen')).toBeNull();
  expect(calls).toEqual(['initDatabase', 'settings']);
  finishSeeding();
  await settle();
  expect(root.querySelector('.pin-login-screen')).not.toBeNull();
  expect(calls).toEqual(['initDatabase', 'settings', 'seeded', 'segments']);
});

it('logs a failed seeding and ignores a failed recomputation', async () => {
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  const failure = new Error('no such table: expense_categories');
  vi.mocked(seedExpenseCategories).mockRejectedValue(failure);
  vi.mocked(recomputeCustomerSegments).mockRejectedValue(new Error('no such table: bills'));
  act(() => render(<App />, root));
  await settle();
  expect(warn).toHaveBeenCalledWith('[App] seedExpenseCategories failed:', failure);
  expect(root.querySelector('.pin-login-screen')).not.toBeNull();
  expect(recomputeCustomerSegments).toHaveBeenCalledTimes(1);
});

it('follows the sign-in state, with a toast host in every state and one currency timer for the page', async () => {
  vi.mocked(seedExpenseCategories).mockResolvedValue();
  vi.mocked(recomputeCustomerSegments).mockResolvedValue();
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => Promise.reject(new Error('offline'))),
  );
  const setIntervalSpy = vi.spyOn(globalThis, 'setInterval');
  const user: SessionUser = { id: 2, username: 'Admin', role: 'ADMIN', totp_enrolled: 0 };
  const shown = () => [root.firstElementChild?.className, root.querySelectorAll('.toast-container').length];
  act(() => render(<App />, root));
  expect(shown()).toEqual(['splash-screen', 1]);
  await settle();
  const states = [];
  for (const state of [
    { user: null, pendingTotpUser: null },
    { user: null, pendingTotpUser: user },
    { user, pendingTotpUser: user },
    { user, pendingTotpUser: null },
    { user: null, pendingTotpUser: null },
    { user, pendingTotpUser: null },
  ]) {
    act(() => void SessionStore.setState(state));
    await settle();
    states.push(shown());
  }
  expect(states).toEqual([
    ['pin-login-screen', 1],
    ['totp-verify-screen', 1],
    ['totp-verify-screen', 1],
    ['app-routes', 1],
    ['pin-login-screen', 1],
    ['app-routes', 1],
  ]);
  const currencyTimers = setIntervalSpy.mock.calls.filter(([, delay]) => delay === staleCheckIntervalMs);
  expect(currencyTimers).toHaveLength(1);
  act(() => void SessionStore.setState({ user: null, pendingTotpUser: null }));
  vi.unstubAllGlobals();
});

it('shows why the store cannot be opened in place of the sign-in, and goes no further', async () => {
  vi.mocked(initDatabase).mockRejectedValueOnce(
    new StoreFileUnreadable('Tillwick cannot read its store file (/c/tillwick.sqlite: Permission denied).'),
  );
  act(() => render(<App />, root));
  await settle();
  expect(root.querySelector('[role="alert"]')?.textContent).toContain('/c/tillwick.sqlite: Permission denied');
  expect(root.querySelector('.pin-login-screen')).toBeNull();
  expect(recomputeCustomerSegments).not.toHaveBeenCalled();
  act(() => render(null, root));
});

it('stops at a refused store until a new one is chosen, and asks before starting it', async () => {
  const refused = Object.assign(new StoreRefused([]), {
    message: 'Database load failed: the file tillwick.sqlite was refused (damaged).',
  });
  vi.mocked(initDatabase).mockRejectedValueOnce(refused);
  vi.mocked(seedExpenseCategories).mockResolvedValue(undefined);
  const answers = [false, true];
  const asked: string[] = [];
  vi.stubGlobal('confirm', (question: string) => (asked.push(question), answers.shift()));
  act(() => render(<App />, root));
  await settle();
  expect(root.querySelector('[role="alert"]')?.textContent).toContain('tillwick.sqlite was refused (damaged)');
  expect(root.querySelector('.pin-login-screen')).toBeNull();
  const choice = () => [...root.querySelectorAll('button')].find((b) => b.textContent === 'Start a new store')!;

  // A no starts nothing; the stop screen stays.
  await act(async () => choice().click());
  await settle();
  expect(startNewStore).not.toHaveBeenCalled();
  expect(root.querySelector('[role="alert"]')).not.toBeNull();

  await act(async () => choice().click());
  await settle();
  expect(asked[1]).toContain('kept in IndexedDB as unusable_file_1');
  expect(asked[1]).toContain('numbered on from BILL-00301');
  expect(startNewStore).toHaveBeenCalledWith(refused);
  expect(root.querySelector('[role="alert"]')).toBeNull();
  expect(root.querySelector('.pin-login-screen')).not.toBeNull();
  expect(calls).toContain('settings');
  expect(recomputeCustomerSegments).toHaveBeenCalledTimes(1);
  act(() => render(null, root));
  vi.unstubAllGlobals();
});
