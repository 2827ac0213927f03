// The store's settings in memory, with a default for every key, so that any screen can read a
// setting at any moment, also before the table has been read.
import { createStore } from 'zustand/vanilla';
import { runDatabaseCommand } from './commands';
import { defaultSettings } from './defaultSettings';

export interface SettingsState {
  settings: Record<string, string | null>;
  loaded: boolean;
  load(): Promise<void>;
  // The store name is stored with its prefix; the map changes only after the write succeeded.
  setSetting(key: string, value: string): Promise<void>;
  get(key: string): string | undefined;
}

export const SettingsStore = createStore<SettingsState>()((set, get) => ({
  settings: { ...defaultSettings },
  loaded: false,

  async load() {
    try {
      const rows = runDatabaseCommand('settings.load');
      const settings: Record<string, string | null> = { ...defaultSettings };
      for (const row of rows) settings[row.key] = row.value;
      set({ settings, loaded: true });
    } catch {
      set({ loaded: true });
    }
  },

  async setSetting(key, value) {
    const stored = runDatabaseCommand('settings.set', { key, value });
    set({ settings: { ...get().settings, [key]: stored } });
  },

  get(key) {
    const value = get().settings[key];
    return value ?? defaultSettings[key];
  },
}));
