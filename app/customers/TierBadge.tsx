// A customer's tier: a pill in lists, a card with the progress towards the next tier on the profile.
import { Award } from 'lucide-preact';
import { knownTier, nextTier, pointsToNextTier, tierEmoji, tierProgressPercent } from './tierProgress';

interface TierBadgeProps {
  tier: string | null | undefined;
  variant?: 'pill' | 'card';
  points?: number;
}

export function TierBadge({ tier, variant = 'pill', points = 0 }: TierBadgeProps) {
  const style = knownTier(tier);
  const name = tier || style;
  if (variant === 'pill') {
    return (
      <span class={`tier-pill tier-${style.toLowerCase()}`}>
        {tierEmoji[style]} {name}
      </span>
    );
  }
  const next = nextTier(style);
  const percent = tierProgressPercent(style, points);
  return (
    <div class={`tier-card tier-${style.toLowerCase()}`}>
      <div class="tier-card-header">
        <div class="tier-card-emoji">{tierEmoji[style]}</div>
        <div>
          <div class="tier-card-caption">Current Tier</div>
          <div class="tier-card-name">{name}</div>
        </div>
        <Award size={40} class="tier-card-award" />
      </div>
      <div class="tier-card-body">
        {next ? (
          <>
            <div class="tier-card-ends">
              <span>{style}</span>
              <span>{next}</span>
            </div>
            <div class="tier-card-bar">
              <div class="tier-card-fill" style={{ width: `${percent}%` }} />
            </div>
            <div class="tier-card-next">
              <span>
                Progress to <strong>{next}</strong>
              </span>
              <span class="tier-card-away">{pointsToNextTier(style, points).toLocaleString()} pts away</span>
            </div>
            <div class="tier-card-percent">{percent.toFixed(0)}% complete</div>
          </>
        ) : (
          <div class="tier-card-top">💎 Maximum Tier Achieved!</div>
        )}
      </div>
    </div>
  );
}
