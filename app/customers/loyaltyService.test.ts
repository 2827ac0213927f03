import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { loadCoreForTests } from '../core/testCore';
import { createCoupon, listCoupons, updateCoupon, validateCoupon } from './couponService';
import { getLoyaltyConfig, planRedemption, updateLoyaltyConfig } from './loyaltyService';

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createNew'));

describe('loyaltyService and the coupon module', () => {
  it("writes the settings screen's numbers and refuses a free point", async () => {
    await updateLoyaltyConfig({ points_per_rupee: 2, silver_threshold: '7500', store_name: 'ignored' });
    expect(await getLoyaltyConfig()).toMatchObject({
      points_per_rupee: 2,
      silver_threshold: 7500,
      rupees_per_point: 0.25,
    });
    await expect(updateLoyaltyConfig({ rupees_per_point: 0 })).rejects.toThrow('Point value must be greater than 0');
  });

  it('plans a redemption from both balances', async () => {
    await execute("INSERT INTO customers (id, name, phone, loyalty_points) VALUES (3, 'Ravi', '9000000003', 150)");
    await execute("INSERT INTO reward_transactions (customer_id, type, points) VALUES (3, 'EARN', 150)");
    expect(await planRedemption(3, 200)).toEqual({ points: 100, discount: 25 });
  });

  it('validates a typed code against the cart and manages coupons', async () => {
    const coupon = await createCoupon({ code: ' save10 ', type: 'PERCENT', value: 10, max_discount: 50 });
    expect(coupon.code).toBe('SAVE10');
    expect(await validateCoupon('save10 ', 1456.78)).toMatchObject({
      valid: true,
      discount: 50,
      message: 'Coupon applied: SAVE10',
    });
    await updateCoupon(coupon.id, { min_bill_amount: 2000 });
    expect(await validateCoupon('SAVE10', 1999.99)).toEqual({
      valid: false,
      reason: 'Minimum bill ₹2,000 required',
      message: 'Minimum bill ₹2,000 required',
      discount: 0,
    });
    await expect(createCoupon({ code: 'Save10', type: 'FLAT', value: 5 })).rejects.toThrow(
      'Coupon code "Save10" already exists',
    );
    expect((await listCoupons()).map((c) => c.code)).toEqual(['SAVE10']);
  });
});
