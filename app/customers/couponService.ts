// Coupons: the register's validation and the management section's operations.
import { type CouponFields, type CouponForm, runLoyaltyCommand } from './loyaltyCommands';

export type { Coupon, CouponType } from '../database/records';
export type { CouponCheckResult, CouponFields, CouponForm } from './loyaltyCommands';

// The amount is the cart's total before tax and before any coupon or points discount.
export const validateCoupon = async (code: string, amount: number, customerId: number | null = null) =>
  runLoyaltyCommand('coupons.validate', { code, amount, customerId });
export const createCoupon = async (form: CouponForm) => runLoyaltyCommand('coupons.create', form);
export async function updateCoupon(id: number, fields: CouponFields): Promise<void> {
  runLoyaltyCommand('coupons.update', { id, fields });
}
export const listCoupons = async () => runLoyaltyCommand('coupons.list');
export async function deactivateCoupon(id: number): Promise<void> {
  runLoyaltyCommand('coupons.deactivate', { id });
}
// The day's birthday coupons; nothing when nobody has a birthday today.
export const runBirthdayCoupons = async () => runLoyaltyCommand('coupons.runBirthday');
