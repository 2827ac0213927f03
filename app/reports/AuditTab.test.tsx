import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { settle, shownToasts, testScreen } from '../testScreen';
import { AuditTab } from './AuditTab';

const { root, button } = testScreen();
const toasts = shownToasts();

const values = () => [...root.querySelectorAll('.stat-value')].map((cell) => cell.textContent);

beforeAll(loadCoreForTests);
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 1, 10, 12, 0));
  runDatabaseCommand('db.createFresh');
  act(() => render(<AuditTab />, root));
});
afterEach(() => {
  vi.useRealTimers();
});

describe('AuditTab', () => {
  it("runs today's audit: cards, rows and the export button only with flags", async () => {
    act(() => button('Run Forensic Audit')!.click());
    await settle();
    expect(values()).toEqual(['0', '0', '0', '0']);
    expect(root.textContent).toContain('Working Tree Clean of Anomalies');
    expect(button('Export Audit Report (CSV)')).toBeUndefined();
    expect(toasts.at(-1)).toMatchObject({ message: 'Security audit finished: 0 anomalies flagged 🚨', type: 'info' });

    // 45 % off, no salesman: two flags on one bill.
    await execute(
      "INSERT INTO bills (bill_number, gross_amount, total_discount, net_amount, created_at) VALUES ('B-1', 1000, 450, 550, ?)",
      [new Date(2026, 1, 10, 11, 0).toISOString().slice(0, 19).replace('T', ' ')],
    );
    act(() => button('Run Forensic Audit')!.click());
    await settle();
    expect(values()).toEqual(['2', '1', '0', '1']);
    expect([...root.querySelectorAll('.flag-chip')].map((chip) => chip.textContent)).toEqual([
      'UNUSUAL_DISCOUNT',
      'NO_SALESMAN',
    ]);
    expect(button('Export Audit Report (CSV)')).toBeDefined();
  });
});
