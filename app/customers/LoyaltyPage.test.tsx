import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { settle, testScreen } from '../testScreen';
import { createCustomer } from './customerService';
import { activitySeries } from './LoyaltyActivityChart';
import { LoyaltyPage } from './LoyaltyPage';
import { periodRange } from './loyaltyPeriod';
import { getLoyaltyConfig, updateLoyaltyConfig } from './loyaltyService';

const { root, find, texts, button } = testScreen();

const sql = (text: string) => runDatabaseCommand('db.execute', { sql: text, params: [] });

async function show() {
  act(() => render(<LoyaltyPage />, root));
  await settle();
}

async function ledger(customerId: number, type: string, points: number, note: string) {
  sql(`INSERT INTO reward_transactions (customer_id, type, points, note, created_at)
       VALUES (${customerId}, '${type}', ${points}, '${note}', datetime('now'))`);
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createFresh');
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('the overview figures', () => {
  it.each([
    ['today', '2026-12-14', '2026-12-14'],
    ['week', '2026-12-07', '2026-12-14'],
    ['month', '2026-11-14', '2026-12-14'],
  ] as const)('the %s period runs from %s to %s', (period, firstDate, lastDate) => {
    expect(periodRange(period, new Date(2026, 11, 14, 9, 0))).toEqual({ firstDate, lastDate });
  });

  it('draws three points from the two totals', () => {
    expect(activitySeries(100, 50)).toEqual([
      { name: 'Start', issued: 20, redeemed: 5 },
      { name: 'Mid', issued: 60, redeemed: 20 },
      { name: 'Current', issued: 100, redeemed: 50 },
    ]);
  });
});

describe('LoyaltyPage', () => {
  it('shows empty states without ledger rows', async () => {
    await show();
    expect(texts('.loyalty-stat-value')).toEqual(['0', '₹0', '78%', '0']);
    expect(texts('.loyalty-chip')).toEqual(['—', '—', 'Target 85%', '—']);
    expect(root.textContent).toContain('No activity recorded yet today');
    expect(texts('.loyalty-empty')).toHaveLength(3);
  });

  it("values the period's redeemed points and the top redeemers at the point value", async () => {
    await updateLoyaltyConfig({ rupees_per_point: 0.5 });
    const asha = await createCustomer({ name: 'Asha', phone: '9876543210' });
    const ravi = await createCustomer({ name: 'Ravi', phone: '9123456780' });
    await ledger(asha.id, 'REDEEM', -1000, 'Redeemed');
    await ledger(ravi.id, 'EARN', 40, 'Earned');
    await ledger(ravi.id, 'MILESTONE', 0, 'Tenth visit');
    await show();
    expect(texts('.loyalty-stat-value')).toEqual(['40', '₹500', '78%', '2']);
    expect(texts('.loyalty-chip')).toEqual(['—', '1000 pts', 'Target 85%', 'All tiers']);
    expect(texts('.leaderboard-item .loyalty-stat-sub')).toEqual(['Lifetime Savings: ₹500']);
    expect(texts('.activity-row-modern .loyalty-feed-points')).toEqual(['0', '+40', '-1000']);
    expect(root.querySelectorAll('.activity-row-modern.loss')).toHaveLength(2);
    expect(find('.loyalty-chart')).not.toBeNull();
  });

  it('stores the thresholds as typed and refuses a point value of 0 or below', async () => {
    await show();
    act(() => find<HTMLButtonElement>('button[aria-label="Configure global loyalty rules"]').click());
    expect(texts('.loyalty-menu-item')).toEqual(['Point Value (₹)', 'Tier Thresholds']);
    act(() => button('Tier Thresholds').click());
    expect(
      [...root.querySelectorAll<HTMLInputElement>('.input-group-loyalty input')].map((input) => input.value),
    ).toEqual(['5000', '15000', '50000']);
    const silver = find<HTMLInputElement>('#loyalty-silver_threshold');
    silver.value = '';
    act(() => void silver.dispatchEvent(new Event('input')));
    await act(() => button('Apply Changes').click());
    await settle();
    expect(find('.modal-content-loyalty')).toBeNull();
    expect((await getLoyaltyConfig()).silver_threshold).toBe(25000);
    expect(
      runDatabaseCommand('db.queryAll', {
        sql: "SELECT value FROM loyalty_config WHERE key = 'silver_threshold'",
        params: [],
      }),
    ).toEqual([{ value: '' }]);

    vi.spyOn(console, 'error').mockImplementation(() => {});
    for (const typed of ['0', '-1']) {
      act(() => find<HTMLButtonElement>('button[aria-label="Configure global loyalty rules"]').click());
      act(() => button('Point Value (₹)').click());
      const value = find<HTMLInputElement>('#loyalty-rupees_per_point');
      value.value = typed;
      act(() => void value.dispatchEvent(new Event('input')));
      await act(() => button('Apply Changes').click());
      await settle();
      expect(find('.loyalty-refusal').textContent).toBe('Point value must be greater than 0');
      act(() => button('Cancel Action').click());
    }
    expect((await getLoyaltyConfig()).rupees_per_point).toBe(0.25);
  });
});
