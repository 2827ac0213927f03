import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { SessionStore } from '../staff/SessionStore';
import { shownToasts, testScreen } from '../testScreen';
import { DataManagementCard } from './DataManagementCard';
import { eventually } from '../testWaits';

const { root } = testScreen();
const toasts = shownToasts();

const count = (table: string) =>
  runDatabaseCommand('db.queryAll', { sql: `SELECT COUNT(*) AS n FROM ${table}`, params: [] })[0].n;

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  vi.spyOn(window, 'confirm').mockReturnValue(true);
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('DataManagementCard', () => {
  it("shows the core's refusal of a cashier's demonstration store and keeps the data", async () => {
    SessionStore.setState({
      user: { id: 3, username: 'Cashier', role: 'CASHIER', totp_enrolled: 0 },
      pendingTotpUser: null,
    });
    act(() => render(<DataManagementCard isOwner={false} />, root));
    const populate = [...root.querySelectorAll('button')].find((button) => button.textContent === 'Populate Demo')!;
    act(() => populate.click());
    await eventually(() =>
      expect(toasts.at(-1)).toMatchObject({ message: 'Only an administrator can populate demo data', type: 'error' }),
    );
    await eventually(() => expect(populate.textContent).toBe('Populate Demo'));
    expect(count('products')).toBe(2);
    expect(count('bills')).toBe(0);
  });
});
