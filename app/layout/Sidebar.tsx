// The sidebar: the store's logo and name, the entries the user's role allows, and the collapse
// button. Collapsed, only the icons stay, each with its label as tooltip.
import { ChevronLeft, ChevronRight } from 'lucide-preact';
import { Link } from 'wouter-preact';
import { SettingsStore } from '../database/SettingsStore';
import { StoreLogo } from '../frame/StoreLogo';
import { useStore } from '../frame/useStore';
import { SessionStore } from '../staff/SessionStore';
import { allowedNavItems, isActiveNavItem } from './navigation';

interface SidebarProps {
  path: string;
  collapsed: boolean;
  onToggle(): void;
}

export function Sidebar({ path, collapsed, onToggle }: SidebarProps) {
  const user = useStore(SessionStore, (state) => state.user);
  const { storeName, logoPath } = useStore(SettingsStore, (state) => ({
    storeName: state.get('store_name') || 'HVQ Tillwick',
    logoPath: state.get('store_logo_path') ?? '',
  }));
  return (
    <aside class={collapsed ? 'sidebar collapsed' : 'sidebar'}>
      <div class="sidebar-logo" onClick={onToggle}>
        <StoreLogo src={logoPath} fallbackText={storeName} size={32} />
        {!collapsed && <span class="logo-text">{storeName}</span>}
      </div>
      <nav class="sidebar-nav">
        {allowedNavItems(user).map((item) => (
          <Link
            key={item.id}
            href={item.path}
            class={isActiveNavItem(item, path) ? 'nav-item active' : 'nav-item'}
            title={item.label}
          >
            <item.icon class="nav-icon" size={17} />
            {!collapsed && (
              <span class="nav-label">
                <span>{item.label}</span>
                <span class="nav-shortcut">{item.shortcut}</span>
              </span>
            )}
          </Link>
        ))}
      </nav>
      <button
        type="button"
        class="sidebar-collapse-btn"
        aria-label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
        onClick={onToggle}
      >
        {collapsed ? <ChevronRight size={18} /> : <ChevronLeft size={18} />}
      </button>
    </aside>
  );
}
