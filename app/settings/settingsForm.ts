// The form of the settings screen: its keys in the order Save writes them, and the save itself.
import { updateLoyaltyConfig } from '../customers/loyaltyService';
import { SettingsStore } from '../database/SettingsStore';
import { errorMessage } from '../frame/errorMessage';
import { startDailyScheduler } from '../reports/dailyScheduler';

export const settingsFormDefaults = {
  store_name: '',
  store_logo_path: '',
  store_logo_variant: 'auto',
  store_address: '',
  gstin: '',
  upi_id: '',
  daily_report_time: '20:00',
  default_commission_pct: '2',
  currency_symbol: '₹',
  auto_report: 'true',
  label_width: '58',
  label_height: '30',
  label_show_mrp: '1',
  label_show_logo: '0',
  label_show_price: '1',
  label_show_category: '0',
  ai_enabled: 'false',
  ai_endpoint: '',
};
export type SettingsForm = typeof settingsFormDefaults;
export type SettingsKey = keyof SettingsForm;

export function storedSettingsForm(): SettingsForm {
  const { get } = SettingsStore.getState();
  const form = { ...settingsFormDefaults };
  for (const key of Object.keys(form) as SettingsKey[]) form[key] = get(key) ?? form[key];
  if (!form.store_logo_variant) form.store_logo_variant = 'auto';
  return form;
}

export interface FailedWrite {
  key: SettingsKey | 'loyalty';
  message: string;
}

// Writes every key and the loyalty values and answers the writes that failed, none when all
// succeeded. The scheduler restarts with the saved time and switch either way.
export async function saveSettings(form: SettingsForm, loyalty: Record<string, string>): Promise<FailedWrite[]> {
  const keys = Object.keys(form) as SettingsKey[];
  const writes = keys.map((key) => SettingsStore.getState().setSetting(key, form[key]));
  writes.push(updateLoyaltyConfig(loyalty));
  const results = await Promise.allSettled(writes);
  const failures = results.flatMap((result, index) =>
    result.status === 'rejected' ? [{ key: keys[index] ?? 'loyalty', message: errorMessage(result.reason) }] : [],
  );
  const { get } = SettingsStore.getState();
  startDailyScheduler(
    () => get('daily_report_time') ?? '20:00',
    () => get('auto_report') === 'true',
  );
  return failures;
}
