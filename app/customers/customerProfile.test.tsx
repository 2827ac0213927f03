import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Router } from 'wouter-preact';
import { memoryLocation } from 'wouter-preact/memory-location';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { settle, testScreen } from '../testScreen';
import { daysUntilYearly, upcomingReminder } from './customerDates';
import { CustomerProfilePage } from './CustomerProfilePage';
import { createCustomer } from './customerService';
import { updateLoyaltyConfig } from './loyaltyService';
import { VipCustomersPage } from './VipCustomersPage';

const { root, texts } = testScreen();

let location: ReturnType<typeof memoryLocation>;
const sql = (text: string) => runDatabaseCommand('db.execute', { sql: text, params: [] });

async function show(screen: preact.JSX.Element, path: string) {
  location = memoryLocation({ path, record: true });
  act(() => render(<Router hook={location.hook}>{screen}</Router>, root));
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createFresh');
});

describe('yearly reminders', () => {
  const now = new Date(2026, 11, 14, 15, 0); // 14 December, afternoon
  it.each([
    ['1990-12-14', 0],
    ['1990-12-15', 1],
    ['1990-12-13', 364],
    ['1988-01-13', 30],
    ['', undefined],
    ['someday', undefined],
  ])('%s comes round in %s days', (date, days) => {
    expect(daysUntilYearly(date, now)).toBe(days);
  });

  it('takes the birthday first and the anniversary when the birthday is further than 30 days', () => {
    expect(upcomingReminder('1990-12-20', '2015-12-15', now)).toEqual({ kind: 'Birthday', days: 6 });
    expect(upcomingReminder('1990-01-14', '2015-12-19', now)).toEqual({ kind: 'Anniversary', days: 5 });
    expect(upcomingReminder('1990-02-14', null, now)).toBeUndefined();
  });
});

describe('CustomerProfilePage', () => {
  it("shows the points' credit, the Bronze look for an unknown tier, and every bill under the name", async () => {
    const asha = await createCustomer({ name: 'Asha', phone: '9876543210' });
    await updateLoyaltyConfig({ rupees_per_point: 0.25 });
    sql(
      `UPDATE customers SET loyalty_points = 1001, loyalty_tier = 'Diamond', segment = 'Regular' WHERE id = ${asha.id}`,
    );
    sql(`INSERT INTO bills (bill_number, customer_name, net_amount, payment_mode, status, created_at)
         VALUES ('BILL-00001', 'Asha', 1234, 'CASH', 'VOID', '2026-12-01 10:00:00')`);
    await show(<CustomerProfilePage params={{ id: String(asha.id) }} />, `/customers/${asha.id}`);

    expect(texts('.profile-figure-value')).toEqual(['₹0', '1,001', '₹250']);
    expect(root.querySelector('.profile-balance')!.textContent).toContain('≈ ₹250 redeemable credit');
    expect(root.querySelector('.tier-pill.tier-bronze')!.textContent).toBe('🥉 Bronze');
    expect(root.querySelector('.tier-card.tier-bronze .tier-card-name')!.textContent).toBe('Bronze');
    expect(root.querySelector('.profile-segment.segment-regular')!.textContent).toBe('Regular');
    expect(texts('.profile-bills tbody td')).toEqual(['BILL-00001', '1 Dec 2026', '—', 'CASH', '₹1,234', 'VOID']);
    expect(texts('.profile-contact-value')).toEqual(['9876543210', 'Not provided', 'Not provided', 'Never']);

    act(() => (root.querySelector('.profile-history') as HTMLButtonElement).click());
    expect(root.querySelector('.profile-ledger')!.textContent).toContain('1,001 pts');
    expect(root.querySelector('.profile-ledger')!.textContent).toContain('₹250');
  });

  it('says so when there is no such customer or no bill', async () => {
    for (const id of ['77', 'abc']) {
      await show(<CustomerProfilePage params={{ id }} />, `/customers/${id}`);
      expect(root.textContent, id).toBe('Customer not found.');
      await settle();
      expect(root.textContent, `${id}, settled`).toBe('Customer not found.');
    }
    const ravi = await createCustomer({ name: 'Ravi', phone: '9123456780' });
    await show(<CustomerProfilePage params={{ id: String(ravi.id) }} />, `/customers/${ravi.id}`);
    expect(root.textContent).toContain('No transactions yet');
  });
});

describe('VipCustomersPage', () => {
  it('ranks the VIP customers, opens a profile and counts every row whatever the search', async () => {
    for (const [name, phone, spent] of [
      ['Asha', '9876543210', 50000],
      ['Ravi', '9123456780', 20000],
      ['Arun', '9000000001', 16000],
      ['Kiran', '9000000002', 15000],
      ['Small', '9000000003', 100],
    ] as const) {
      const customer = await createCustomer({ name, phone });
      sql(`UPDATE customers SET total_spent = ${spent}, loyalty_points = ${spent / 100} WHERE id = ${customer.id}`);
    }
    await show(<VipCustomersPage />, '/customers/vip');
    expect(texts('.vip-rank')).toEqual(['🥇', '🥈', '🥉', '#4']);
    expect(texts('.vip-table .customer-name')).toEqual(['Asha', 'Ravi', 'Arun', 'Kiran']);
    expect(texts('.vip-cards .stat-value')).toEqual(['4', '₹1,01,000', '253']);

    const search = root.querySelector('#vip-search') as HTMLInputElement;
    search.value = 'ar';
    act(() => void search.dispatchEvent(new Event('input')));
    expect(texts('.vip-table .customer-name')).toEqual(['Arun']);
    expect(texts('.vip-table-title .customer-hint')).toEqual(['1 accounts']);
    expect(texts('.vip-cards .stat-value')).toEqual(['4', '₹1,01,000', '253']);
    expect(texts('.vip-table td:nth-child(6)')).toEqual(['Never']);

    act(() => (root.querySelector('.vip-row') as HTMLElement).click());
    expect(location.history.at(-1)).toMatch(/^\/customers\/\d+$/);
  });
});
