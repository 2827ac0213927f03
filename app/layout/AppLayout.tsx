// The signed-in shell: sidebar, top bar and the page area with the routed screen; it also holds
// the shortcut help and the supervisor dialog, and polls the low-stock list while shown.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { KeyboardShortcutsHelp } from '../frame/KeyboardShortcutsHelp';
import { PageTransition } from '../frame/PageTransition';
import { ThemeButtons } from '../frame/ThemeButtons';
import { AdminAuthModal } from '../staff/AdminAuthModal';
import { LowStockStore } from './LowStockStore';
import { currentNavItem } from './navigation';
import { Sidebar } from './Sidebar';
import { StockAlertBell } from './StockAlertBell';
import { TopbarClock } from './TopbarClock';
import { UserButton } from './UserButton';

export function AppLayout({ children }: { children: ComponentChildren }) {
  const [path] = useLocation();
  const [collapsed, setCollapsed] = useState(false);
  const current = currentNavItem(path);
  const mainArea = useRef<HTMLDivElement>(null);

  useEffect(() => {
    LowStockStore.getState().startPolling();
    return () => LowStockStore.getState().stopPolling();
  }, []);

  // Signing in removes the focused element with the sign-in screen; the screen shown takes the
  // focus so that its keys work at once, unless it has put it on a field of its own already.
  useEffect(() => {
    if (!document.activeElement || document.activeElement === document.body) mainArea.current?.focus();
  }, []);

  return (
    <div class="app-layout">
      <Sidebar path={path} collapsed={collapsed} onToggle={() => setCollapsed((shown) => !shown)} />
      <div class="main-area" ref={mainArea} tabIndex={-1}>
        <header class="topbar-wrapper">
          <div class="topbar">
            <div class="topbar-left">
              <div class="topbar-breadcrumb">
                <current.icon class="topbar-breadcrumb-icon" size={18} />
                <span class="topbar-breadcrumb-sep">/</span>
                <span class="topbar-title">{current.label}</span>
              </div>
            </div>
            <div class="topbar-right">
              <div class="topbar-actions">
                <ThemeButtons />
                <StockAlertBell />
                <UserButton />
              </div>
              <TopbarClock />
            </div>
          </div>
        </header>
        <PageTransition pageKey={current.id}>{children}</PageTransition>
      </div>
      <KeyboardShortcutsHelp />
      <AdminAuthModal />
    </div>
  );
}
