// "Loyalty Intelligence": the points programme over a period, the top redeemers, the fixed
// descriptive panels, and the dialogs that change the tier thresholds and the point value.
import {
  ArrowUpRight,
  Award,
  BarChart3,
  Check,
  ChevronRight,
  Clock,
  Crown,
  Filter,
  Gift,
  MoreHorizontal,
  Settings,
  Shield,
  Trophy,
  TrendingUp,
  UserCheck,
  Users,
  Zap,
} from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { dateOfStored } from '../frame/localTime';
import { useCurrency } from '../frame/useCurrency';
import { LoyaltyActivityChart } from './LoyaltyActivityChart';
import { type LoyaltyConfigChoice, LoyaltyConfigDialog } from './LoyaltyConfigDialog';
import { type LoyaltyPeriod, periodRange } from './loyaltyPeriod';
import {
  type LoyaltyConfig,
  type LoyaltySummary,
  type RewardLedgerRow,
  type TopRedeemer,
  getActiveMemberCount,
  getAllRewardTransactions,
  getLoyaltyConfig,
  getLoyaltySummary,
  getLoyaltyTopRedeemers,
} from './loyaltyService';
import { pointValue } from './pointValue';
import './loyalty.css';

const periodLabels: Record<LoyaltyPeriod, { button: string; menu: string; card: string; sub: string; feed: string }> = {
  today: {
    button: 'Filter: Today',
    menu: 'Today',
    card: 'Daily Accrual',
    sub: 'Points earned today',
    feed: 'LIVE FEED (TODAY)',
  },
  week: {
    button: 'Past 7 Days',
    menu: 'This Week',
    card: 'Weekly Accrual',
    sub: 'Points earned this week',
    feed: 'LAST 7 DAYS',
  },
  month: {
    button: 'Monthly Audit',
    menu: 'Monthly Audit',
    card: 'Monthly Accrual',
    sub: 'Points earned this month',
    feed: 'LAST 30 DAYS',
  },
};

export const loyaltyTierCards = [
  {
    tier: 'Bronze',
    rule: 'Rs.100 = 1 pt',
    eligibility: 0,
    benefits: ['Basic rewards', 'E-receipts', 'Standard support'],
    icon: Award,
  },
  {
    tier: 'Silver',
    rule: 'Rs.100 = 1.25 pts',
    eligibility: 25000,
    benefits: ['25% extra points', 'Priority checkout', 'Early sale access'],
    icon: Crown,
  },
  {
    tier: 'Gold',
    rule: 'Rs.100 = 1.5 pts',
    eligibility: 50000,
    benefits: ['50% extra points', 'Concierge service', 'Exclusive birthday gifts'],
    icon: Trophy,
  },
] as const;

const timeOfDay = (utc: string) => dateOfStored(utc).toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });

export function LoyaltyPage() {
  const { format, enabled: converting } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [period, setPeriod] = useState<LoyaltyPeriod>('today');
  const [summary, setSummary] = useState<LoyaltySummary>({ totalPointsIssued: 0, totalPointsRedeemed: 0 });
  const [redeemers, setRedeemers] = useState<TopRedeemer[]>([]);
  const [ledger, setLedger] = useState<RewardLedgerRow[]>([]);
  const [config, setConfig] = useState<LoyaltyConfig | null>(null);
  const [members, setMembers] = useState(0);
  const [loading, setLoading] = useState(true);
  const [periodMenu, setPeriodMenu] = useState(false);
  const [rulesMenu, setRulesMenu] = useState(false);
  const [dialog, setDialog] = useState<LoyaltyConfigChoice | null>(null);

  async function load() {
    setLoading(true);
    try {
      const { firstDate, lastDate } = periodRange(period);
      const [read, top, rows, loyaltyConfig, count] = await Promise.all([
        getLoyaltySummary(firstDate, lastDate),
        getLoyaltyTopRedeemers(),
        getAllRewardTransactions(firstDate, lastDate),
        getLoyaltyConfig(),
        getActiveMemberCount(),
      ]);
      setSummary(read);
      setRedeemers(top);
      setLedger(rows);
      setConfig(loyaltyConfig);
      setMembers(count);
    } catch (error) {
      console.error('Error loading loyalty data:', error);
    } finally {
      setLoading(false);
    }
  }

  useEffect(() => void load(), [period]);

  function openDialog(which: LoyaltyConfigChoice) {
    setRulesMenu(false);
    setDialog(which);
  }

  if (loading && summary.totalPointsIssued === 0) {
    return <main class="page-wrapper loyalty-syncing">Syncing Intelligence...</main>;
  }

  const labels = periodLabels[period];
  const savings = Math.round(summary.totalPointsRedeemed * pointValue(config));
  const stats = [
    {
      title: labels.card,
      value: summary.totalPointsIssued.toLocaleString(),
      sub: labels.sub,
      trend: '',
      tone: 'accent',
      icon: TrendingUp,
      zero: summary.totalPointsIssued === 0,
    },
    {
      title: 'Customer Savings',
      value: money(savings),
      sub: 'Points redeemed value',
      trend: summary.totalPointsRedeemed > 0 ? `${summary.totalPointsRedeemed} pts` : '',
      tone: 'emerald',
      icon: Gift,
      zero: savings === 0,
    },
    {
      title: 'Retention Index',
      value: '78%',
      sub: 'Repeated purchase rate',
      trend: 'Target 85%',
      tone: 'amber',
      icon: Zap,
      zero: false,
    },
    {
      title: 'Active Members',
      value: members.toLocaleString(),
      sub: 'Loyalty program members',
      trend: members > 0 ? 'All tiers' : '',
      tone: 'indigo',
      icon: Users,
      zero: members === 0,
    },
  ];

  return (
    <main class="page-wrapper loyalty-page">
      <header class="loyalty-header">
        <div>
          <div class="loyalty-kicker">
            <span class="loyalty-pill">Retention v2.4</span>
            <span class="loyalty-dot" />
            Automated Rewards &amp; Tiers
          </div>
          <h1 class="page-title loyalty-title">
            Loyalty <span class="loyalty-accent">Intelligence</span>
          </h1>
          <p class="page-subtitle">
            Manage the lifecycle of your elite customers with automated tier transitions and predictive point accrual
            logic.
          </p>
        </div>
        <div class="loyalty-controls">
          <div class="loyalty-menu-anchor">
            <button class="btn-blur" aria-label="Filter by time period" onClick={() => setPeriodMenu(!periodMenu)}>
              <Filter size={16} /> {labels.button}
            </button>
            {periodMenu && (
              <div class="dropdown-panel">
                <div class="loyalty-menu-header">Filter by Period</div>
                {(Object.keys(periodLabels) as LoyaltyPeriod[]).map((choice) => (
                  <button
                    key={choice}
                    class={`loyalty-menu-item ${choice === period ? 'current' : ''}`}
                    onClick={() => {
                      setPeriod(choice);
                      setPeriodMenu(false);
                    }}
                  >
                    {' '}
                    {periodLabels[choice].menu}
                    {choice === period && <Check size={14} />}
                  </button>
                ))}
              </div>
            )}
          </div>
          <div class="loyalty-menu-anchor">
            <button
              class="btn btn-primary"
              aria-label="Configure global loyalty rules"
              onClick={() => setRulesMenu(!rulesMenu)}
            >
              <Settings size={16} /> Global Rules
            </button>
            {rulesMenu && (
              <div class="dropdown-panel loyalty-rules-menu">
                <div class="loyalty-menu-header">Dynamic Configurations</div>
                <button class="loyalty-menu-item" onClick={() => openDialog('redeem')}>
                  <Gift size={14} /> Point Value (₹)
                </button>
                <button class="loyalty-menu-item" onClick={() => openDialog('tiers')}>
                  <Award size={14} /> Tier Thresholds
                </button>
              </div>
            )}
          </div>
        </div>
      </header>

      <div class="stat-grid loyalty-stats">
        {stats.map(({ title, value, sub, trend, tone, icon: Icon, zero }) => (
          <div key={title} class={`card-premium loyalty-stat tone-${tone}`}>
            <div class="loyalty-stat-top">
              <div class="loyalty-stat-icon">
                <Icon size={22} />
              </div>
              <span class="loyalty-chip">{zero || !trend ? '—' : trend}</span>
            </div>
            <div class="loyalty-stat-title">{title}</div>
            <div class="loyalty-stat-value">{value}</div>
            <div class="loyalty-stat-sub">{sub}</div>
          </div>
        ))}
      </div>

      <div class="loyalty-columns">
        <section class="card-premium">
          <div class="loyalty-card-head">
            <h2>Tier Portfolio</h2>
            <button class="btn-close-loyalty" aria-label="More tier options">
              <MoreHorizontal size={16} />
            </button>
          </div>
          {loyaltyTierCards.map(({ tier, rule, eligibility, benefits, icon: Icon }) => (
            <div key={tier} class={`tier-card-modern loyalty-tier-${tier.toLowerCase()}`}>
              <div class="tier-icon-wrap">
                <Icon size={24} />
              </div>
              <div>
                <div class="loyalty-tier-name">{tier}</div>
                <span class="loyalty-rule">{rule}</span>
                <div class="loyalty-eligibility">{eligibility ? `${money(eligibility)} / year` : 'No eligibility'}</div>
                <div class="loyalty-benefits">
                  {benefits.map((benefit) => (
                    <span key={benefit} class="loyalty-benefit">
                      <Check size={10} /> {benefit}
                    </span>
                  ))}
                </div>
              </div>
            </div>
          ))}
        </section>

        <section class="card-premium">
          <div class="loyalty-card-head">
            <h2>Activity Intelligence</h2>
            <span class="loyalty-menu-header">{labels.feed}</span>
          </div>
          <div class="loyalty-chart-area">
            {summary.totalPointsIssued === 0 && summary.totalPointsRedeemed === 0 ? (
              <div class="loyalty-empty">
                <BarChart3 size={28} />
                <div>No activity recorded yet today</div>
              </div>
            ) : (
              <LoyaltyActivityChart issued={summary.totalPointsIssued} redeemed={summary.totalPointsRedeemed} />
            )}
          </div>
          {ledger.length === 0 ? (
            <div class="loyalty-empty">
              <Clock size={24} />
              <div>No redemptions yet today</div>
              <button class="btn-text">View all customers</button>
            </div>
          ) : (
            <div class="loyalty-feed">
              {ledger.slice(0, 4).map((row) => (
                <div key={row.id} class={`activity-row-modern ${row.points > 0 ? 'gain' : 'loss'}`}>
                  <span class="loyalty-feed-dot" />
                  <div class="loyalty-feed-main">
                    <div class="loyalty-feed-name">{row.customer_name}</div>
                    <div class="loyalty-stat-sub">
                      <span class="loyalty-feed-time">{timeOfDay(row.created_at)}</span> · {row.note}
                    </div>
                  </div>
                  <span class="loyalty-feed-points">
                    {row.points > 0 ? '+' : ''}
                    {row.points}
                  </span>
                </div>
              ))}
              {ledger.length > 4 && (
                <button class="btn-text">
                  View Historical Ledger <ChevronRight size={14} />
                </button>
              )}
            </div>
          )}
        </section>

        <div class="loyalty-side">
          <section class="card-premium">
            <div class="loyalty-card-head">
              <h2>
                <Shield size={16} class="loyalty-shield" /> Top Redeemers
              </h2>
            </div>
            {redeemers.length === 0 ? (
              <div class="loyalty-empty">
                <UserCheck size={24} />
                <div>No redemptions yet today</div>
                <button class="btn-text">View all customers</button>
              </div>
            ) : (
              redeemers.map((redeemer, index) => (
                <div key={`${redeemer.name}-${index}`} class="leaderboard-item">
                  <span class={`rank-badge rank-${index + 1}`}>{index + 1}</span>
                  <div class="loyalty-feed-main">
                    <div class="loyalty-feed-name">{redeemer.name}</div>
                    <div class="loyalty-stat-sub">
                      Lifetime Savings: {money(redeemer.redeemed_points * pointValue(config))}
                    </div>
                  </div>
                  <span class="loyalty-accent">{redeemer.redeemed_points}</span>
                </div>
              ))
            )}
          </section>
          <section class="card-premium loyalty-insight">
            <div class="loyalty-card-head">
              <h2>
                <ArrowUpRight size={16} /> Performance Insight
              </h2>
            </div>
            {[
              ['Ave. Point Redemption', '480 pts'],
              ['Conversion from Bronze', '22%'],
              ['Est. Annual Savings', converting ? money(120000) : '₹1.2L'],
            ].map(([label, value]) => (
              <div key={label} class="loyalty-insight-row">
                <span>{label}</span>
                <strong>{value}</strong>
              </div>
            ))}
            <div class="loyalty-health">
              <Clock size={14} /> <strong>System Health</strong>
              <p>All reward transactions are recorded and stored in the local SQLite database.</p>
            </div>
          </section>
        </div>
      </div>

      {dialog && (
        <LoyaltyConfigDialog
          key={dialog}
          which={dialog}
          config={config}
          onClose={() => setDialog(null)}
          onSaved={load}
        />
      )}
    </main>
  );
}
