// The worth of one point on the loyalty screen: the stored value, or 0.25 while none above 0 is set.
import type { LoyaltyConfig } from './loyaltyService';

export const pointValue = (config: LoyaltyConfig | null) =>
  (config?.rupees_per_point || 0) > 0 ? config!.rupees_per_point : 0.25;
