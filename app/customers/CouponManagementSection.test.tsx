import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { settle, shownToasts, testScreen } from '../testScreen';
import { CouponManagementSection } from './CouponManagementSection';
import { couponFormFindings, couponStatus, emptyCouponForm, usageLimitField } from './couponForm';
import { type Coupon, createCoupon, listCoupons } from './couponService';

const { root, find, texts, button, type } = testScreen();
const toasts = shownToasts();

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createFresh');
});

async function show() {
  act(() => render(<CouponManagementSection />, root));
  await settle();
}

describe('the coupon form check', () => {
  it.each([
    [{ code: ' ', value: 0 }, ['Coupon code is required', 'Discount value must be greater than 0'], true],
    [{ code: 'A', value: 150 }, ['Percentage cannot exceed 100%'], true],
    [{ code: 'A', type: 'FLAT', value: 150 }, [], false],
    [{ code: 'A', value: 10, min_bill_amount: -1 }, ['Minimum bill amount cannot be negative'], false],
    [{ code: 'A', value: 10, max_discount: -5 }, ['Max discount cannot be negative'], false],
    [
      { code: 'A', value: 10, max_discount: 5 },
      ['Max discount cap is lower than the percentage value — discount will be capped'],
      false,
    ],
    [{ code: 'A', type: 'FLAT', value: 10, max_discount: 5 }, [], false],
    [{ code: 'A', value: 10, usage_limit: -2 }, ['Usage limit must be at least 1'], false],
  ] as const)('%o finds %o', (fields, findings, blocked) => {
    expect(couponFormFindings({ ...emptyCouponForm, ...fields })).toEqual({ findings, blocked });
  });

  it.each([
    ['', 1],
    ['0', 1],
    ['abc', 1],
    ['3.7', 3],
    ['-2', -2],
  ])('reads the usage limit %j as %d', (text, limit) => expect(usageLimitField(text)).toBe(limit));

  it.each([
    [{ is_active: 0, expires_at: '2020-01-01 23:59:59', used_count: 9 }, 'Inactive'],
    [{ expires_at: '2026-12-31 23:59:59' }, 'Active'],
    [{ expires_at: '2026-12-31 23:59:58' }, 'Expired'],
    [{ used_count: 1, usage_limit: 1 }, 'Exhausted'],
  ])('shows %o as %s at the last second of 2026', (fields, status) => {
    const coupon = { is_active: 1, expires_at: null, used_count: 0, usage_limit: 5, ...fields } as Coupon;
    expect(couponStatus(coupon, new Date(2026, 11, 31, 23, 59, 59))).toBe(status);
  });
});

describe('CouponManagementSection', () => {
  it('creates a coupon typed in lower case, blocks a bad percentage and confirms a warning', async () => {
    await show();
    expect(root.textContent).toContain('No coupons created yet');
    act(() => button('New Coupon').click());
    await type('#coupon-code', 'welcome10');
    expect(find<HTMLInputElement>('#coupon-code').value).toBe('WELCOME10');
    await type('#coupon-value', '150');
    expect(find('.coupon-hint.error').textContent?.trim()).toBe('Cannot exceed 100%');
    await act(() => button('Create Coupon').click());
    expect(toasts.map((t) => t.message)).toEqual(['Percentage cannot exceed 100%']);
    expect(await listCoupons()).toEqual([]);

    await type('#coupon-value', '10');
    await type('#coupon-max-discount', '5');
    await type('#coupon-usage-limit', '-3');
    await type('#coupon-expires', '2026-12-31');
    await act(() => button('Create Coupon').click());
    expect(find('.coupon-confirm-message').textContent).toBe(
      'Warnings:\nMax discount cap is lower than the percentage value — discount will be capped\n' +
        'Usage limit must be at least 1\n\nSave anyway?',
    );
    await act(() => button('Confirm').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Coupon created', type: 'success' });
    expect(await listCoupons()).toMatchObject([
      {
        code: 'WELCOME10',
        type: 'PERCENT',
        value: 10,
        max_discount: 5,
        usage_limit: -3,
        expires_at: '2026-12-31 23:59:59',
      },
    ]);
    expect(texts('.coupon-code')).toEqual(['WELCOME10']);
    expect(texts('.coupon-use div:first-child')).toEqual(['0/-3 used']);
  });

  it('keeps the text of its number fields as typed, one key after another', async () => {
    await show();
    act(() => button('New Coupon').click());
    await type('#coupon-code', 'half');
    expect(find<HTMLInputElement>('#coupon-value').value).toBe('');
    for (const text of ['1', '12', '12.', '12.5']) {
      await type('#coupon-value', text);
      expect(find<HTMLInputElement>('#coupon-value').value).toBe(text);
    }
    // The limit starts at 1: emptied, it still counts as 1 and shows nothing until the next key.
    await type('#coupon-usage-limit', '');
    expect(find<HTMLInputElement>('#coupon-usage-limit').value).toBe('');
    await type('#coupon-usage-limit', '5');
    await act(() => button('Create Coupon').click());
    await settle();
    expect(await listCoupons()).toMatchObject([{ code: 'HALF', value: 12.5, usage_limit: 5 }]);
  });

  it('edits and deactivates, asking first', async () => {
    await createCoupon({ code: 'FLAT50', type: 'FLAT', value: 50, min_bill_amount: 500, usage_limit: 3 });
    await show();
    expect(texts('.coupon-terms')).toEqual(['₹50 off • min ₹500']);
    act(() => (root.querySelector('button[title="Deactivate"]') as HTMLButtonElement).click());
    expect(find('.coupon-confirm-message').textContent).toBe(
      'Deactivate this coupon? It will no longer be redeemable.',
    );
    act(() => button('Cancel').click());
    expect((await listCoupons())[0]!.is_active).toBe(1);
    act(() => (root.querySelector('button[title="Deactivate"]') as HTMLButtonElement).click());
    await act(() => button('Confirm').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Coupon deactivated', type: 'success' });
    expect(texts('.coupon-status')).toEqual(['Inactive']);
    expect(root.querySelector('button[title="Deactivate"]')).toBeNull();

    act(() => (root.querySelector('button[title="Edit"]') as HTMLButtonElement).click());
    expect(find<HTMLInputElement>('#coupon-code').disabled).toBe(true);
    find<HTMLInputElement>('#coupon-active').checked = true;
    await act(() => void find('#coupon-active').dispatchEvent(new Event('change', { bubbles: true })));
    await act(() => button('Update Coupon').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Coupon updated', type: 'success' });
    expect(texts('.coupon-status')).toEqual(['Active']);
  });

  it("shows a coupon of the schema's default type as a percentage and keeps that type when edited", async () => {
    await createCoupon({ code: 'OLD12', type: 'PERCENTAGE', value: 12, usage_limit: 2 });
    await show();
    expect(texts('.coupon-terms')).toEqual(['12% off']);
    act(() => (root.querySelector('button[title="Edit"]') as HTMLButtonElement).click());
    expect(find<HTMLSelectElement>('#coupon-type').value).toBe('PERCENT');
    await type('#coupon-value', '150');
    expect(find('.coupon-hint.error').textContent).toBe(' Cannot exceed 100%');
    await type('#coupon-value', '15');
    await act(() => button('Update Coupon').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Coupon updated', type: 'success' });
    expect(await listCoupons()).toMatchObject([{ code: 'OLD12', type: 'PERCENTAGE', value: 15 }]);
  });
});
