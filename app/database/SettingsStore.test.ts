import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { runDatabaseCommand } from './commands';
import { loadCoreForTests } from '../core/testCore';
import { execute, queryOne } from './query';
import { SettingsStore } from './SettingsStore';
import { logAudit } from './audit';

const store = () => SettingsStore.getState();

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  SettingsStore.setState({ settings: { ...SettingsStore.getInitialState().settings }, loaded: false });
});

describe('SettingsStore', () => {
  it('answers defaults before loading and stored values after', async () => {
    expect(store().get('label_width')).toBe('58');
    await execute("INSERT INTO settings (key, value) VALUES ('daily_report_time', NULL)");
    await execute("INSERT INTO settings (key, value) VALUES ('store_phone', '080-1234')");
    await execute("UPDATE settings SET value = 'HVQ Green Mart' WHERE key = 'store_name'");
    await store().load();
    expect(store().loaded).toBe(true);
    expect(store().get('daily_report_time')).toBe('20:00');
    expect(store().get('store_phone')).toBe('080-1234');
    expect(store().get('store_name')).toBe('HVQ Green Mart');
    expect(store().get('no_such_key')).toBeUndefined();
  });

  it('writes the table and the map together, the store name with its prefix', async () => {
    await store().setSetting('store_name', '  Green Mart ');
    expect(store().get('store_name')).toBe('HVQ Green Mart');
    expect(await queryOne("SELECT value FROM settings WHERE key = 'store_name'")).toEqual({ value: 'HVQ Green Mart' });
    await store().setSetting('store_address', ' 12 MG Road ');
    expect(store().get('store_address')).toBe(' 12 MG Road ');
  });

  it('leaves the map alone when the write fails', async () => {
    await execute('DROP TABLE settings');
    await expect(store().setSetting('label_width', '62')).rejects.toThrow('no such table: settings');
    expect(store().get('label_width')).toBe('58');
    await store().load();
    expect(store().loaded).toBe(true);
  });
});

describe('logAudit', () => {
  it('stores a numeric user as text and missing details as empty text', async () => {
    await logAudit(7, 'CREATE_BILL');
    expect(await queryOne('SELECT user_id, details FROM audit_log')).toEqual({ user_id: '7', details: '' });
  });
});
