// The coupon form of the management section: its empty state, the reading of its fields, the
// status a coupon shows, and the check before a save.
import type { Coupon } from '../database/records';
import { localStampText } from '../frame/localTime';
import { wholeNumberIn } from '../frame/numberText';
import type { CouponForm } from './loyaltyCommands';

export type CouponFormValues = Required<CouponForm>;

export const emptyCouponForm: CouponFormValues = {
  code: '',
  type: 'PERCENT',
  value: 0,
  min_bill_amount: 0,
  max_discount: 0,
  usage_limit: 1,
  expires_at: null,
  is_active: 1,
};

// The schema's default type `PERCENTAGE` is a percentage as much as the form's own `PERCENT`.
export const isPercentCoupon = (type: string) => type === 'PERCENT' || type === 'PERCENTAGE';

// The whole number written; none, or 0, is 1; a negative number stays.
export const usageLimitField = (text: string) => wholeNumberIn(text) || 1;

// The chosen day's end; an emptied field is no expiry.
export const expiryField = (date: string) => (date ? `${date} 23:59:59` : null);

export type CouponStatus = 'Inactive' | 'Expired' | 'Exhausted' | 'Active';

export function couponStatus(coupon: Coupon, now = new Date()): CouponStatus {
  if (!coupon.is_active) return 'Inactive';
  if (coupon.expires_at && coupon.expires_at < localStampText(now)) return 'Expired';
  if (coupon.used_count >= coupon.usage_limit) return 'Exhausted';
  return 'Active';
}

// Every finding in order; one about the code, the value or a percentage above 100 blocks the
// save, the others are warnings the user may confirm.
export function couponFormFindings(form: CouponFormValues): { findings: string[]; blocked: boolean } {
  const findings: string[] = [];
  if (!form.code.trim()) findings.push('Coupon code is required');
  if (form.value <= 0) findings.push('Discount value must be greater than 0');
  if (isPercentCoupon(form.type) && form.value > 100) findings.push('Percentage cannot exceed 100%');
  if (form.min_bill_amount < 0) findings.push('Minimum bill amount cannot be negative');
  if (form.max_discount < 0) findings.push('Max discount cannot be negative');
  if (isPercentCoupon(form.type) && form.max_discount > 0 && form.value > 0 && form.max_discount < form.value)
    findings.push('Max discount cap is lower than the percentage value — discount will be capped');
  if (form.usage_limit <= 0) findings.push('Usage limit must be at least 1');
  return { findings, blocked: findings.some((finding) => /required|greater than 0|exceed/.test(finding)) };
}
