// The user's theme, remembered in localStorage; the active theme is the `data-theme` attribute,
// which selects one of the style sheet's token sets.
import { persist } from 'zustand/middleware';
import { createStore } from 'zustand/vanilla';

export type ThemeId = 'light' | 'dark' | 'ocean' | 'midnight-violet' | 'emerald' | 'high-contrast' | 'system';

export interface ThemeOption {
  id: ThemeId;
  label: string;
  topbar: boolean;
}

export const themeOptions: readonly ThemeOption[] = [
  { id: 'light', label: 'Light', topbar: true },
  { id: 'dark', label: 'Dark', topbar: true },
  { id: 'ocean', label: 'Ocean Blue', topbar: true },
  { id: 'midnight-violet', label: 'Midnight Violet', topbar: false },
  { id: 'emerald', label: 'Emerald', topbar: true },
  { id: 'high-contrast', label: 'High Contrast', topbar: true },
  { id: 'system', label: 'System', topbar: true },
];

export const topbarThemes = themeOptions.filter((option) => option.topbar);

export const darkThemeIds: readonly string[] = ['dark', 'ocean', 'midnight-violet'];

export const themeStorageKey = 'tillwick-theme';

export const darkSchemeQuery = '(prefers-color-scheme: dark)';

export function prefersDarkScheme(): boolean {
  return typeof matchMedia === 'function' && matchMedia(darkSchemeQuery).matches;
}

// `system` follows the operating system's preference at the moment of asking.
export function resolveTheme(theme: string): string {
  if (theme !== 'system') return theme;
  return prefersDarkScheme() ? 'dark' : 'light';
}

interface ThemeState {
  theme: ThemeId;
  setTheme(theme: ThemeId): void;
}

// Stored as {"state":{"theme":…},"version":0}; read synchronously when the page loads.
export const ThemeStore = createStore<ThemeState>()(
  persist((set) => ({ theme: 'system', setTheme: (theme) => set({ theme }) }), {
    name: themeStorageKey,
    version: 0,
    partialize: ({ theme }) => ({ theme }),
  }),
);

// Runs before the first frame, so that it already has the stored theme's colours.
export function applyStoredTheme(): void {
  const root = document.documentElement;
  const stored = localStorage.getItem(themeStorageKey);
  if (stored === null) {
    root.setAttribute('data-theme', 'light');
  } else {
    try {
      const theme = (JSON.parse(stored) as { state?: { theme?: unknown } } | null)?.state?.theme;
      if (typeof theme === 'string') root.setAttribute('data-theme', resolveTheme(theme));
    } catch {
      root.setAttribute('data-theme', 'light');
    }
  }
  document.body.removeAttribute('data-theme');
}

function showTheme(theme: string): void {
  const resolved = resolveTheme(theme);
  document.documentElement.setAttribute('data-theme', resolved);
  document.body.setAttribute('data-theme', resolved);
}

// Puts the current theme on the document now and at every change; returns the unsubscribe.
export function followTheme(): () => void {
  showTheme(ThemeStore.getState().theme);
  return ThemeStore.subscribe((state, previous) => {
    if (state.theme !== previous.theme) showTheme(state.theme);
  });
}
