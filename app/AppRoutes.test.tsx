import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { type AppRoute, AppRoutes, appRoutes } from './AppRoutes';
import { loadCoreForTests } from './core/testCore';
import { runDatabaseCommand } from './database/commands';
import { LowStockStore } from './layout/LowStockStore';
import { navItems } from './layout/navigation';
import { SessionStore } from './staff/SessionStore';
import type { SessionUser } from './staff/users';
import { settle, testScreen } from './testScreen';

const { root } = testScreen();

const as = (role: string): SessionUser => ({ id: 1, username: 'Someone', role, totp_enrolled: 0 });
const admin = as('ADMIN');
const cashier = as('CASHIER');

// The app's table, with a titled stand-in for each sidebar screen not built yet, and for the
// register, whose own Ctrl+S and Ctrl+F its page test covers.
const titled = (title: string) => () => <h1 class="page-title">{title}</h1>;
const everyScreen: AppRoute[] = [
  ...appRoutes.map((route) => (route.path === '/billing' ? { ...route, screen: titled('Billing') } : route)),
  ...navItems
    .filter((item) => !appRoutes.some((route) => route.path === item.path))
    .map((item) => ({ path: item.path, screen: () => <h1 class="page-title">{item.label}</h1> })),
];

// The register has no heading: its layout names it.
const heading = () =>
  root.querySelector('h1')?.textContent ?? (root.querySelector('.billing-layout') ? 'Billing' : undefined);
const hash = () => location.hash;

async function show(address: string, user: SessionUser, routes?: readonly AppRoute[]) {
  history.replaceState(null, '', address);
  SessionStore.setState({ user, pendingTotpUser: null });
  act(() => render(<AppRoutes routes={routes} />, root));
  await settle();
}

function press(key: string, options: KeyboardEventInit = {}, target: EventTarget = window) {
  const event = new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true, ...options });
  act(() => void target.dispatchEvent(event));
  return event;
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
});
afterEach(() => {
  LowStockStore.getState().stopPolling();
});

describe('the route table', () => {
  it.each([
    ['#/', '#/dashboard', 'Executive Dashboard'],
    ['#/nothing-here', '#/dashboard', 'Executive Dashboard'],
    ['#/INVENTORY', '#/dashboard', 'Executive Dashboard'],
    ['#/Customers/vip', '#/dashboard', 'Executive Dashboard'],
    ['#/dashboard', '#/dashboard', 'Executive Dashboard'],
    ['#/billing', '#/billing', 'Billing'],
    ['#/expenses', '#/expenses', 'Expense Management'],
    ['#/settings', '#/settings', 'System Settings'],
    ['#/dead-stock', '#/dead-stock', ' Dead Stock Analysis'],
    ['#/customers', '#/customers', 'Customer Management'],
    ['#/loyalty', '#/loyalty', 'Loyalty Intelligence'],
    ['#/inventory', '#/inventory', 'Inventory Hub'],
    ['#/labels', '#/labels', 'Bulk Label Print'],
    ['#/settings/labels', '#/settings/labels', 'Label Print Settings'],
    ['#/reports', '#/reports', 'Performance Analytics'],
    ['#/salesmen', '#/salesmen', 'Sales Team'],
  ])('%s shows %s without a new history entry', async (address, shown, title) => {
    const entries = history.length;
    await show(address, admin);
    expect([hash(), heading()]).toEqual([shown, title]);
    expect(history.length).toBe(entries);
  });

  it('prefers a fixed segment to a parameter, whatever the order of the table', async () => {
    const routes: AppRoute[] = [
      ...appRoutes.filter((route) => !route.path.startsWith('/customers/')),
      { path: '/customers/:id', screen: ({ params }) => <h1>Customer {params.id}</h1> },
      { path: '/customers/vip', screen: () => <h1>VIP Customers</h1> },
    ];
    for (const [address, title] of [
      ['#/customers/vip', 'VIP Customers'],
      ['#/customers/42', 'Customer 42'],
      // The reports screen has no sub-routes: any path below it opens it.
      ['#/reports/anything', 'Performance Analytics'],
      ['#/reports/gst/monthly', 'Performance Analytics'],
    ]) {
      await show(address!, admin, routes);
      expect([hash(), heading()]).toEqual([address, title]);
    }
  });

  it('follows an address typed while the application is shown', async () => {
    await show('#/dashboard', admin);
    act(() => void (location.hash = '#/expenses'));
    await settle();
    expect(heading()).toBe('Expense Management');
  });
});

describe('the role rule', () => {
  it('sends a cashier to the register from every way in', async () => {
    // Signing in lands on the index.
    await show('#/', cashier, everyScreen);
    expect([hash(), heading()]).toEqual(['#/billing', 'Billing']);
    // The sidebar offers nothing else.
    expect([...root.querySelectorAll('.nav-item')].map((link) => link.textContent)).toEqual(['BillingCtrl+B']);
    // An address typed, or restored by a reload.
    for (const address of ['#/inventory', '#/expenses', '#/settings', '#/nothing-here']) {
      act(() => void (location.hash = address));
      await settle();
      expect([address, hash(), heading()]).toEqual([address, '#/billing', 'Billing']);
    }
    await show('#/dashboard', cashier, everyScreen);
    expect([hash(), heading()]).toEqual(['#/billing', 'Billing']);
    // A Ctrl key: nothing opens and the engine keeps its own meaning of the key.
    for (const key of ['i', 'd', 'x', 'p']) {
      const event = press(key);
      expect([key, event.defaultPrevented, hash()]).toEqual([key, false, '#/billing']);
    }
    // A link inside a screen: the stock alert's way to the inventory.
    runDatabaseCommand('db.execute', {
      sql: 'UPDATE products SET stock_quantity = 1, reorder_point = 5 WHERE id = 1',
      params: [],
    });
    await act(() => LowStockStore.getState().pollLowStock());
    act(() => root.querySelector<HTMLButtonElement>('button[aria-label="Stock Alerts"]')!.click());
    // The panel is drawn on the body, outside the layout.
    act(() => document.querySelector<HTMLElement>('.stock-alert')!.click());
    await settle();
    expect([hash(), heading()]).toEqual(['#/billing', 'Billing']);
  });

  it('lets an administrator follow the same link to the inventory', async () => {
    runDatabaseCommand('db.execute', {
      sql: 'UPDATE products SET stock_quantity = 1, reorder_point = 5 WHERE id = 1',
      params: [],
    });
    await show('#/expenses', admin, everyScreen);
    act(() => root.querySelector<HTMLButtonElement>('button[aria-label="Stock Alerts"]')!.click());
    act(() =>
      [...document.querySelectorAll('button')].find((button) => button.textContent === 'Manage Inventory')!.click(),
    );
    await settle();
    expect([hash(), heading(), document.querySelector('.dropdown-menu')]).toEqual([
      '#/inventory',
      'Inventory Hub',
      null,
    ]);
  });
});

describe('Ctrl keys', () => {
  it.each([
    ['d', {}, '#/expenses', '#/dashboard'],
    ['c', {}, '#/expenses', '#/customers'],
    ['x', {}, '#/expenses', '#/settings'],
    ['p', {}, '#/expenses', '#/pnl'],
    ['r', {}, '#/expenses', '#/reports'],
    ['s', {}, '#/dashboard', '#/salesmen'],
    ['D', { shiftKey: true }, '#/expenses', undefined],
    ['D', {}, '#/expenses', undefined],
    ['d', { ctrlKey: false }, '#/expenses', undefined],
    ['s', {}, '#/billing', undefined],
    ['z', {}, '#/expenses', undefined],
  ])('Ctrl+%s %o on %s opens %s', async (key, options, from, opened) => {
    await show(from, admin, everyScreen);
    const entries = history.length;
    const event = press(key, options);
    await settle();
    expect([event.defaultPrevented, hash()]).toEqual([opened !== undefined, opened ?? from]);
    expect(history.length).toBe(entries + (opened ? 1 : 0));
  });

  it('work inside a text field', async () => {
    await show('#/expenses', admin, everyScreen);
    const field = document.createElement('input');
    root.querySelector('.page-content')!.append(field);
    field.focus();
    const event = press('d', {}, field);
    await settle();
    expect([event.defaultPrevented, hash(), heading()]).toEqual([true, '#/dashboard', 'Executive Dashboard']);
  });

  it('stop when the routed application goes', async () => {
    await show('#/expenses', admin, everyScreen);
    act(() => render(null, root));
    const event = press('d');
    expect([event.defaultPrevented, hash()]).toEqual([false, '#/expenses']);
  });
});
