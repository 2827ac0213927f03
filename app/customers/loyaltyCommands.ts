// The loyalty programme's and the coupons' core commands.
import { command, commandRunner, type NoArgs } from '../core/commandMap';
import type { Coupon, CouponType, RewardLedgerRow } from '../database/records';

// The eight loyalty numbers.
export interface LoyaltyNumbers {
  points_per_rupee: number;
  rupees_per_point: number;
  silver_threshold: number;
  gold_threshold: number;
  platinum_threshold: number;
  milestone_visit_10_coupon: number;
  milestone_spend_10k_coupon: number;
  referral_award_points: number;
}

// The eight, and any other stored key that reads as a number.
export type LoyaltyConfig = Record<string, number> & LoyaltyNumbers;

export interface LoyaltySummary {
  totalPointsIssued: number;
  totalPointsRedeemed: number;
}

export interface TopRedeemer {
  name: string;
  redeemed_points: number;
}

export type CouponCheckResult =
  | { valid: false; reason: string; message: string; discount: 0 }
  | { valid: true; coupon: Coupon; discount: number; message: string };

export interface CouponForm {
  code: string;
  type: CouponType;
  value: number;
  min_bill_amount?: number;
  max_discount?: number;
  usage_limit?: number;
  expires_at?: string | null;
  is_active?: number;
}

export type CouponFields = Partial<CouponForm>;

type DateRange = { firstDate: string; lastDate: string };

export const loyaltyCommands = {
  'loyalty.getConfig': command<NoArgs, LoyaltyConfig>(),
  'loyalty.updateConfig': command<{ entries: { key: string; value: string | number }[] }, null>(),
  // One stored number as every reader of the core takes it; null for none.
  'loyalty.getStoredNumber': command<{ key: string }, number | null>(),
  'loyalty.getPointsBalance': command<{ customerId: number }, number>(),
  // The points a cart may redeem and their discount; refused with the register's message.
  'loyalty.planRedemption': command<
    { customerId: number; totalBeforeTax: number },
    { points: number; discount: number }
  >(),
  'loyalty.getSummary': command<DateRange, LoyaltySummary>(),
  'loyalty.getTopRedeemers': command<NoArgs, TopRedeemer[]>(),
  'loyalty.getActiveMemberCount': command<NoArgs, number>(),
  'loyalty.getAllRewardTransactions': command<DateRange, RewardLedgerRow[]>(),
  'coupons.validate': command<{ code: string; amount: number; customerId?: number | null }, CouponCheckResult>(),
  'coupons.create': command<CouponForm, Coupon>(),
  'coupons.update': command<{ id: number; fields: CouponFields }, null>(),
  'coupons.list': command<NoArgs, Coupon[]>(),
  'coupons.deactivate': command<{ id: number }, null>(),
  'coupons.runBirthday': command<NoArgs, Coupon[]>(),
};

export const runLoyaltyCommand = commandRunner(loyaltyCommands);
