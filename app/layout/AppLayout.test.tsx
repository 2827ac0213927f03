import { type ComponentChildren, render } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Router } from 'wouter-preact';
import { memoryLocation } from 'wouter-preact/memory-location';
import type { Product } from '../catalogue/productService';
import { SessionStore } from '../staff/SessionStore';
import type { SessionUser } from '../staff/users';
import { settle, testScreen } from '../testScreen';
import { AppLayout } from './AppLayout';
import { LowStockStore } from './LowStockStore';

const { root } = testScreen();

// The layout's own behaviour; the list it shows is set on the store here, the poll is the store's.
vi.mock('../catalogue/productService', () => ({ getLowStockProducts: async () => [] }));

let location: ReturnType<typeof memoryLocation>;
// The whole document: the stock panel is drawn on the body, outside the layout.
const text = (selector: string) => document.querySelector(selector)?.textContent;
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent);
const click = (selector: string) => act(() => document.querySelector<HTMLElement>(selector)!.click());
const buttonNamed = (label: string) =>
  [...document.querySelectorAll('button')].find((button) => button.textContent === label);

async function showLayout(
  path: string,
  user: SessionUser = { id: 1, username: 'Owner', role: 'SUPERADMIN', totp_enrolled: 0 },
  screen: ComponentChildren = <p class="routed">screen</p>,
) {
  SessionStore.setState({ user, pendingTotpUser: null });
  location = memoryLocation({ path, record: true });
  act(() =>
    render(
      <Router hook={location.hook}>
        <AppLayout>{screen}</AppLayout>
      </Router>,
      root,
    ),
  );
  await settle();
}

const product = (id: number, name: string, stock_quantity: number, reorder_point: number) =>
  ({ id, name, stock_quantity, reorder_point, category: 'Apparel' }) as Product;

function lowStock(products: Product[], prevCount = LowStockStore.getState().lowStockCount) {
  act(() => LowStockStore.setState({ lowStockCount: products.length, lowStockProducts: products, prevCount }));
}

afterEach(() => {
  LowStockStore.setState({ lowStockCount: 0, lowStockProducts: [], prevCount: 0 });
  vi.restoreAllMocks();
});

describe('AppLayout', () => {
  it.each([
    ['/customers/vip', 'Customers', 'Customers'],
    ['/customers/42', 'Customers', 'Customers'],
    ['/settings/labels', 'Settings', 'Settings'],
    ['/expenses', 'Expenses', 'Expenses'],
  ])('on %s reads %s in the breadcrumb and marks %s active', async (path, title, active) => {
    await showLayout(path);
    expect(text('.topbar-title')).toBe(title);
    expect(texts('.nav-item.active .nav-label > span:first-child')).toEqual([active]);
    expect(text('.page-content .routed')).toBe('screen');
  });

  it('starts polling when shown and stops when removed', async () => {
    await showLayout('/dashboard');
    expect(LowStockStore.getState().polling).toBe(true);
    act(() => render(null, root));
    expect(LowStockStore.getState().polling).toBe(false);
  });

  it('collapses to icons with tooltips, and a sidebar link opens its path', async () => {
    await showLayout('/dashboard');
    expect(text('.logo-text')).toBe('HVQ Tillwick');
    click('.sidebar-collapse-btn');
    expect(root.querySelector('.sidebar')!.className).toBe('sidebar collapsed');
    expect([root.querySelector('.logo-text'), root.querySelector('.nav-label')]).toEqual([null, null]);
    expect(root.querySelectorAll('.nav-item .nav-icon')).toHaveLength(13);
    expect(root.querySelector('a[href="/inventory"]')!.getAttribute('title')).toBe('Inventory');
    click('a[href="/inventory"]');
    expect(location.history!.at(-1)).toBe('/inventory');
    click('.sidebar-logo');
    expect(root.querySelector('.sidebar')!.className).toBe('sidebar');
  });

  it.each([
    [{ id: 3, username: 'Cashier', role: 'CASHIER', totp_enrolled: 0 } as SessionUser, ['Billing'], 'Cashier', 'C'],
    [{ id: 4, username: '', role: '', totp_enrolled: 0 } as SessionUser, ['Billing'], 'Admin', 'A'],
  ])('for %o shows the entries %o and the user %s (%s)', async (user, entries, name, initial) => {
    await showLayout('/billing', user);
    expect(texts('.nav-label > span:first-child')).toEqual(entries);
    expect([text('.user-button-name'), text('.user-avatar')]).toEqual([name, initial]);
  });

  it('takes the focus for the screen it shows, so that "?" opens the help at once', async () => {
    (document.activeElement as HTMLElement | null)?.blur();
    await showLayout('/dashboard');
    expect(document.activeElement).toBe(root.querySelector('.main-area'));
    act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: '?', bubbles: true })));
    expect(text('.shortcuts-title')).toBe('⌨️ Keyboard Shortcuts');
  });

  it("leaves the focus on a field the screen focused itself, as the register's search box", async () => {
    function SearchScreen() {
      const box = useRef<HTMLInputElement>(null);
      useEffect(() => box.current?.focus(), []);
      return <input class="own-search" ref={box} />;
    }
    await showLayout('/billing', undefined, <SearchScreen />);
    expect(document.activeElement).toBe(root.querySelector('.own-search'));
  });

  it.each([
    [false, 'Owner'],
    [true, undefined],
  ])('asks before signing out; answering %s leaves the user %s', async (answer, signedIn) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer);
    await showLayout('/expenses');
    click('.user-button');
    await settle();
    expect(confirm).toHaveBeenCalledWith('Are you sure you want to log out?');
    expect(SessionStore.getState().user?.username).toBe(signedIn);
  });
});

describe('the stock-alert bell', () => {
  it('has no badge and no inventory button when every product is stocked', async () => {
    await showLayout('/dashboard');
    expect(root.querySelector('.notif-badge')).toBeNull();
    click('button[aria-label="Stock Alerts"]');
    expect(text('.stock-alerts-header')).toBe('Stock Alerts ');
    expect(text('.stock-alerts-list')).toBe('All products are well-stocked ✓');
    expect(buttonNamed('Manage Inventory')).toBeUndefined();
  });

  it('lists each product with its severity, and closes by its backdrop', async () => {
    await showLayout('/dashboard');
    lowStock([product(1, 'Socks', 0, 0), product(2, 'Belt', 2, 5), product(3, 'Cap', 3, 5)]);
    expect(text('.notif-badge')).toBe('3');
    click('button[aria-label="Stock Alerts"]');
    expect(text('.stock-alerts-header')).toBe('Stock Alerts (3)');
    const rows = [...document.querySelectorAll('.stock-alert')].map((row) => [
      row.className,
      row.querySelector('.stock-alert-name')!.textContent,
      row.querySelector('.stock-alert-level')!.textContent,
      row.querySelector('.stock-alert-detail')!.textContent,
    ]);
    expect(rows).toEqual([
      ['dropdown-item stock-alert stock-alert--critical', 'Socks', 'OUT OF STOCK', 'Reorder at 0 • Apparel'],
      ['dropdown-item stock-alert stock-alert--warning', 'Belt', '2 left', 'Reorder at 5 • Apparel'],
      ['dropdown-item stock-alert stock-alert--low', 'Cap', '3 left', 'Reorder at 5 • Apparel'],
    ]);
    expect(buttonNamed('Manage Inventory')).toBeDefined();
    click('.dropdown-backdrop');
    expect(document.querySelector('.dropdown-menu')).toBeNull();
  });

  it('replays the badge pulse on a rise from a shown count, not on a first badge', async () => {
    await showLayout('/dashboard');
    const restarts: string[] = []; // the class before each change
    const watch = new MutationObserver((records) => records.forEach((record) => restarts.push(record.oldValue!)));
    lowStock([product(1, 'A', 1, 5), product(2, 'B', 1, 5)], 0);
    watch.observe(root.querySelector('.notif-badge')!, { attributeFilter: ['class'], attributeOldValue: true });
    await settle();
    expect(restarts).toEqual([]);
    lowStock([product(1, 'A', 1, 5), product(2, 'B', 1, 5), product(3, 'C', 1, 5)], 2);
    await settle();
    // Taken off, then put back.
    expect(restarts).toEqual(['notif-badge notif-badge--pulse', 'notif-badge']);
    lowStock([product(1, 'A', 1, 5)], 3);
    await settle();
    expect(restarts).toHaveLength(2);
    expect(text('.notif-badge')).toBe('1');
  });
});
