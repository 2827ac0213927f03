import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { getLoyaltyConfig } from '../customers/loyaltyService';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { SettingsStore } from '../database/SettingsStore';
import { startDailyScheduler } from '../reports/dailyScheduler';
import { saveSettings, settingsFormDefaults, storedSettingsForm } from './settingsForm';

vi.mock('../reports/dailyScheduler', () => ({ startDailyScheduler: vi.fn() }));

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  await SettingsStore.getState().load();
  vi.mocked(startDailyScheduler).mockClear();
});

describe('saveSettings', () => {
  it('writes every key and the loyalty rate, then restarts the scheduler with the saved values', async () => {
    const form = {
      ...storedSettingsForm(),
      store_name: 'HVQ Corner',
      daily_report_time: '21:15',
      auto_report: 'false',
    };
    expect(await saveSettings(form, { points_per_rupee: '0.5' })).toEqual([]);
    expect(storedSettingsForm()).toEqual({ ...form, store_name: 'HVQ Corner' });
    expect((await getLoyaltyConfig()).points_per_rupee).toBe(0.5);
    const [readTime, readSwitch] = vi.mocked(startDailyScheduler).mock.calls[0];
    expect([readTime(), readSwitch()]).toEqual(['21:15', false]);
  });

  it('reports each failed write and still writes the others', async () => {
    await execute(
      "CREATE TRIGGER lock_gstin BEFORE INSERT ON settings WHEN NEW.key = 'gstin' BEGIN SELECT RAISE(ABORT, 'gstin is locked'); END",
    );
    const form = { ...settingsFormDefaults, gstin: '29ABCDE1234F1Z5', upi_id: 'shop@upi' };
    expect(await saveSettings(form, {})).toEqual([{ key: 'gstin', message: 'gstin is locked' }]);
    expect(SettingsStore.getState().get('upi_id')).toBe('shop@upi');
    expect(SettingsStore.getState().get('gstin')).not.toBe('29ABCDE1234F1Z5');
    expect(startDailyScheduler).toHaveBeenCalledTimes(1);
  });
});
