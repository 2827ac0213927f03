import { describe, expect, it } from 'vitest';
import type { SessionUser } from '../staff/users';
import { allowedNavItems, currentNavItem, isActiveNavItem, mayOpen, navItems, shortcutTarget } from './navigation';

const as = (role: string): SessionUser => ({ id: 1, username: 'Someone', role, totp_enrolled: 0 });
const owner = as('SUPERADMIN');
const admin = as('ADMIN');
const cashier = as('CASHIER');
const noRole = as('');

describe('the role rule', () => {
  it.each([
    [owner, '/inventory', true],
    [admin, '/settings', true],
    [admin, '/customers/42', true],
    [cashier, '/billing', true],
    [cashier, '/dashboard', false],
    [cashier, '/inventory', false],
    [noRole, '/billing', true],
    [noRole, '/expenses', false],
    [null, '/dashboard', false],
  ])('%o may open %s: %s', (user, path, allowed) => {
    expect(mayOpen(user, path)).toBe(allowed);
  });

  it('shows administrators all thirteen entries in order, anyone else only Billing', () => {
    const labels = (user: SessionUser) => allowedNavItems(user).map((item) => item.label);
    const all = [
      'Dashboard',
      'Billing',
      'Inventory',
      'Customers',
      'Loyalty',
      'Expenses',
      'GST Reports',
      'Salesmen',
      'Label Print',
      'Reports',
      'P&L Report',
      'Dead Stock',
      'Settings',
    ];
    expect(labels(owner)).toEqual(all);
    expect(labels(admin)).toEqual(all);
    expect(labels(cashier)).toEqual(['Billing']);
    expect(labels(noRole)).toEqual(['Billing']);
  });
});

describe('the current entry', () => {
  it.each([
    ['/dashboard', 'Dashboard'],
    ['/customers/vip', 'Customers'],
    ['/customers/42', 'Customers'],
    ['/settings/labels', 'Settings'],
    ['/reports/anything', 'Reports'],
    ['/nothing-here', 'Dashboard'],
  ])('of %s is %s', (path, label) => {
    expect(currentNavItem(path).label).toBe(label);
  });

  it.each([
    ['/customers', true],
    ['/customers/vip', true],
    ['/customers/42', true],
    ['/customersx', false],
    ['/dashboard', false],
  ])('customers is active on %s: %s', (path, active) => {
    expect(
      isActiveNavItem(
        navItems.find((item) => item.id === 'customers')!,
        path,
      ),
    ).toBe(active);
  });
});

describe('Ctrl keys', () => {
  it('map the thirteen lower-case letters to the sidebar entries, whose chips show them', () => {
    for (const item of navItems) {
      const letter = item.shortcut.slice('Ctrl+'.length).toLowerCase();
      const from = item.path === '/salesmen' ? '/dashboard' : '/billing';
      expect(shortcutTarget({ ctrlKey: true, key: letter }, from, admin)).toBe(item.path);
    }
  });

  it.each([
    ['Ctrl+D', { ctrlKey: true, key: 'd' }, '/expenses', admin, '/dashboard'],
    ['D without Ctrl', { ctrlKey: false, key: 'd' }, '/expenses', admin, undefined],
    ['Ctrl+Shift+D', { ctrlKey: true, key: 'D' }, '/expenses', admin, undefined],
    ['Ctrl+D under Caps Lock', { ctrlKey: true, key: 'D' }, '/expenses', owner, undefined],
    ['Ctrl+S on the register', { ctrlKey: true, key: 's' }, '/billing', admin, undefined],
    ['Ctrl+S elsewhere', { ctrlKey: true, key: 's' }, '/dashboard', admin, '/salesmen'],
    ['Ctrl+Z, no entry', { ctrlKey: true, key: 'z' }, '/dashboard', admin, undefined],
    ['Ctrl+constructor, not a map entry', { ctrlKey: true, key: 'constructor' }, '/dashboard', admin, undefined],
    ['a cashier’s Ctrl+I', { ctrlKey: true, key: 'i' }, '/billing', cashier, undefined],
    ['a cashier’s Ctrl+B', { ctrlKey: true, key: 'b' }, '/billing', cashier, '/billing'],
    ['Ctrl+E of a user without a role', { ctrlKey: true, key: 'e' }, '/billing', noRole, undefined],
  ])('%s', (_name, press, from, user, expected) => {
    expect(shortcutTarget(press, from, user)).toBe(expected);
  });
});
