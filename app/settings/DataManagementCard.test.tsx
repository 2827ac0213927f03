import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { type Toast, subscribeToToasts } from '../frame/toast';
import { SessionStore } from '../staff/SessionStore';
import { DataManagementCard } from './DataManagementCard';
import { eventually } from '../testWaits';

let root: HTMLElement;
let toasts: Toast[];
let unsubscribe: () => void;
const count = (table: string) =>
  runDatabaseCommand('db.queryAll', { sql: `SELECT COUNT(*) AS n FROM ${table}`, params: [] })[0].n;

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  toasts = [];
  unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
  vi.spyOn(window, 'confirm').mockReturnValue(true);
  root = document.createElement('div');
  document.body.append(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  unsubscribe();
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
