// The screens a signed-in user moves between: the sidebar's entries, the Ctrl-key map and the
// role rule that every way of reaching a screen obeys.
import {
  Award,
  ChartColumn,
  Contact,
  FileText,
  LayoutDashboard,
  type LucideIcon,
  Package,
  PackageX,
  Printer,
  Receipt,
  Settings,
  TrendingUp,
  Users,
  Wallet,
} from 'lucide-preact';
import { type SessionUser, isAdministrator } from '../staff/users';

export interface NavItem {
  id: string;
  path: string;
  icon: LucideIcon;
  label: string;
  shortcut: string;
}

export const navItems: readonly NavItem[] = [
  { id: 'dashboard', path: '/dashboard', icon: LayoutDashboard, label: 'Dashboard', shortcut: 'Ctrl+D' },
  { id: 'billing', path: '/billing', icon: Receipt, label: 'Billing', shortcut: 'Ctrl+B' },
  { id: 'inventory', path: '/inventory', icon: Package, label: 'Inventory', shortcut: 'Ctrl+I' },
  { id: 'customers', path: '/customers', icon: Contact, label: 'Customers', shortcut: 'Ctrl+C' },
  { id: 'loyalty', path: '/loyalty', icon: Award, label: 'Loyalty', shortcut: 'Ctrl+L' },
  { id: 'expenses', path: '/expenses', icon: Wallet, label: 'Expenses', shortcut: 'Ctrl+E' },
  { id: 'gst', path: '/gst', icon: FileText, label: 'GST Reports', shortcut: 'Ctrl+G' },
  { id: 'salesmen', path: '/salesmen', icon: Users, label: 'Salesmen', shortcut: 'Ctrl+S' },
  { id: 'labels', path: '/labels', icon: Printer, label: 'Label Print', shortcut: 'Ctrl+Y' },
  { id: 'reports', path: '/reports', icon: ChartColumn, label: 'Reports', shortcut: 'Ctrl+R' },
  { id: 'pnl', path: '/pnl', icon: TrendingUp, label: 'P&L Report', shortcut: 'Ctrl+P' },
  { id: 'dead-stock', path: '/dead-stock', icon: PackageX, label: 'Dead Stock', shortcut: 'Ctrl+M' },
  { id: 'settings', path: '/settings', icon: Settings, label: 'Settings', shortcut: 'Ctrl+X' },
];

// Key values exactly as the engine reports them: a capital (Shift, Caps Lock) is no shortcut.
export const navigationShortcuts: Readonly<Record<string, string>> = {
  d: '/dashboard',
  b: '/billing',
  i: '/inventory',
  c: '/customers',
  l: '/loyalty',
  e: '/expenses',
  g: '/gst',
  s: '/salesmen',
  y: '/labels',
  r: '/reports',
  p: '/pnl',
  m: '/dead-stock',
  x: '/settings',
};

export const registerPath = '/billing';

// Administrators open every screen; everyone else, a user without a role included, the register.
export function mayOpen(user: SessionUser | null, path: string): boolean {
  return isAdministrator(user) || path === registerPath;
}

export function allowedNavItems(user: SessionUser | null): NavItem[] {
  return navItems.filter((item) => mayOpen(user, item.path));
}

// The entry a path belongs to (plain text prefix, first in table order); the dashboard's otherwise.
export function currentNavItem(path: string): NavItem {
  return navItems.find((item) => path.startsWith(item.path)) ?? navItems[0]!;
}

export function isActiveNavItem(item: NavItem, path: string): boolean {
  return path === item.path || path.startsWith(`${item.path}/`);
}

// The path a key press opens, or undefined when the press is not a navigation for this user here.
export function shortcutTarget(
  press: { ctrlKey: boolean; key: string },
  currentPath: string,
  user: SessionUser | null,
): string | undefined {
  if (!press.ctrlKey) return undefined;
  const target = Object.hasOwn(navigationShortcuts, press.key) ? navigationShortcuts[press.key] : undefined;
  if (!target) return undefined;
  // The register saves its bill with Ctrl+S.
  if (press.key === 's' && currentPath === registerPath) return undefined;
  return mayOpen(user, target) ? target : undefined;
}
