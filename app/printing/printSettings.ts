import { SettingsStore } from '../database/SettingsStore';

export const defaultStoreName = 'HVQ Tillwick';

// Read at the moment of printing: before the settings have loaded, the defaults print.
export function setting(key: string): string {
  return SettingsStore.getState().get(key) ?? '';
}

export function printedStoreName(): string {
  return setting('store_name') || defaultStoreName;
}
