// Stands where the signed-in application will be, until its screens exist; it shows the shared
// services those screens will use, and below them whatever sections the root gives it.
import type { ComponentChildren } from 'preact';
import { SettingsStore } from '../database/SettingsStore';
import { confirmDialog } from './confirmDialog';
import { KeyboardShortcutsHelp } from './KeyboardShortcutsHelp';
import { StoreLogo } from './StoreLogo';
import { ThemeButtons } from './ThemeButtons';
import { showToast } from './toast';
import { useCurrency } from './useCurrency';
import { useStore } from './useStore';

export function PlaceholderScreen({ children }: { children?: ComponentChildren }) {
  const { format, status, lastUpdatedLabel, refreshing, refreshNow } = useCurrency();
  const logoPath = useStore(SettingsStore, (state) => state.get('store_logo_path') ?? '');

  async function ask() {
    const yes = await confirmDialog('Is the till open?');
    showToast(yes ? 'You answered yes' : 'You answered no', yes ? 'success' : 'info');
  }

  return (
    <main class="page-wrapper placeholder-screen">
      <div class="page-header">
        <div>
          <h1 class="page-title">Tillwick</h1>
          <p class="page-subtitle">The till is ready.</p>
        </div>
        <ThemeButtons />
      </div>
      <div class="stat-grid">
        <div class="stat-card-glass">
          <StoreLogo src={logoPath} size={64} />
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Sample amount</div>
          <div class="stat-value">{format(123456.789)}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Exchange rates</div>
          <div class="stat-value rates-status">{status}</div>
          <div class="page-subtitle">{lastUpdatedLabel}</div>
        </div>
      </div>
      <div class="card card-lg">
        <div class="input-group">
          <label class="input-label" for="placeholder-note">
            Note
          </label>
          <input id="placeholder-note" class="input" placeholder="Type here; ? opens the shortcut help elsewhere" />
        </div>
        <div class="divider" />
        <button class="btn btn-primary" onClick={() => showToast('The till is ready.', 'success')}>
          Show a toast
        </button>{' '}
        <button class="btn btn-secondary" onClick={() => void ask()}>
          Ask a question
        </button>{' '}
        <button class="btn btn-secondary" disabled={refreshing} onClick={() => void refreshNow()}>
          Refresh rates
        </button>{' '}
        <a class="btn btn-secondary" href="#/expenses">
          Expenses
        </a>
      </div>
      {children}
      <KeyboardShortcutsHelp />
    </main>
  );
}
