// The tier badge's progress: a display of points only (the tier itself follows lifetime spend).
import type { LoyaltyTier } from '../database/records';

export const tierOrder: readonly LoyaltyTier[] = ['Bronze', 'Silver', 'Gold', 'Platinum'];

export const tierPointThresholds: Readonly<Record<LoyaltyTier, number>> = {
  Bronze: 0,
  Silver: 500,
  Gold: 1500,
  Platinum: 3000,
};

export const tierEmoji: Readonly<Record<LoyaltyTier, string>> = {
  Bronze: '🥉',
  Silver: '🥈',
  Gold: '🥇',
  Platinum: '💎',
};

// A stored tier outside the four is shown in the Bronze style.
export const knownTier = (tier: string | null | undefined): LoyaltyTier =>
  tierOrder.includes(tier as LoyaltyTier) ? (tier as LoyaltyTier) : 'Bronze';

export function nextTier(tier: LoyaltyTier): LoyaltyTier | undefined {
  return tierOrder[tierOrder.indexOf(tier) + 1];
}

export function tierProgressPercent(tier: LoyaltyTier, points: number): number {
  const next = nextTier(tier);
  if (!next) return 100;
  const from = tierPointThresholds[tier];
  const percent = ((points - from) / (tierPointThresholds[next] - from)) * 100;
  return Math.min(100, Math.max(0, percent));
}

export function pointsToNextTier(tier: LoyaltyTier, points: number): number {
  const next = nextTier(tier);
  return next ? Math.max(0, tierPointThresholds[next] - points) : 0;
}
