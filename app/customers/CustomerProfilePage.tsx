// One customer's profile: identity, reminder, value, points and their credit, bills, tier card,
// contact details and the coupon panel.
import {
  ArrowLeft,
  Award,
  Bell,
  Cake,
  Calendar,
  Gift,
  Mail,
  MapPin,
  Phone,
  ShoppingBag,
  Star,
  TrendingUp,
  X,
} from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { getBillsByCustomerId } from '../billing/billService';
import type { Bill } from '../database/records';
import { Dialog } from '../frame/Dialog';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { longDate, shortDate, upcomingReminder } from './customerDates';
import type { Customer } from './customerService';
import { getCustomerById, getLoyaltyConfig } from './loyaltyService';
import { segmentClass } from './segmentStyle';
import { TierBadge } from './TierBadge';
import { knownTier } from './tierProgress';
import './customers.css';

export function CustomerProfilePage({ params }: { params: Record<string, string | undefined> }) {
  // An id that is no number names no customer (and, as NaN, would differ from itself on every
  // render and read again without end).
  const id = /^\d+$/.test(params.id ?? '') ? Number(params.id) : undefined;
  const [, navigate] = useLocation();
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [customer, setCustomer] = useState<Customer | undefined>();
  const [bills, setBills] = useState<Bill[]>([]);
  const [rupeesPerPoint, setRupeesPerPoint] = useState(0);
  const [loading, setLoading] = useState(true);
  const [ledgerOpen, setLedgerOpen] = useState(false);

  useEffect(() => {
    let current = true;
    setBills([]);
    if (id === undefined) {
      setCustomer(undefined);
      setLoading(false);
      return;
    }
    setLoading(true);
    (async () => {
      let read: Customer | undefined;
      try {
        read = await getCustomerById(id);
        if (current) setCustomer(read);
        const [history, config] = await Promise.all([getBillsByCustomerId(id, read?.name ?? ''), getLoyaltyConfig()]);
        if (!current) return;
        setBills(history);
        setRupeesPerPoint(config.rupees_per_point);
      } catch {
        if (current) showToast('Failed to load profile', 'error');
      } finally {
        if (current) setLoading(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [id]);

  if (loading) return <main class="page-wrapper customers-empty">Loading profile...</main>;
  if (!customer) return <main class="page-wrapper customers-empty">Customer not found.</main>;

  const credit = Math.round((customer.loyalty_points || 0) * rupeesPerPoint);
  // Lists show a stored tier outside the four by its own name; the profile names it Bronze.
  const profileTier = knownTier(customer.loyalty_tier);
  const reminder = upcomingReminder(customer.dob, customer.anniversary);
  const address = customer.address ? `${customer.address}, ${customer.city}` : customer.city || 'Not provided';

  return (
    <main class="page-wrapper profile-page">
      <button class="btn btn-ghost" onClick={() => navigate('/customers')}>
        <ArrowLeft size={16} /> Back to Customers
      </button>

      {reminder && (
        <div class="profile-reminder">
          <Cake size={18} />
          <span>
            🎉 Customer {reminder.kind} in {reminder.days} day{reminder.days === 1 ? '' : 's'} — Consider sending an
            automated coupon!
          </span>
          <Bell size={16} />
        </div>
      )}

      <div class="profile-columns">
        <div class="profile-main">
          <section class="card profile-identity">
            <div class="profile-initial">{customer.name.charAt(0)}</div>
            <div>
              <h1 class="profile-name">{customer.name}</h1>
              <div class="profile-badges">
                <TierBadge tier={profileTier} />
                <span class={`profile-segment ${segmentClass(customer.segment, 'new')}`}>{customer.segment}</span>
              </div>
              <div class="profile-contact-line">
                <span>
                  <Phone size={13} /> {customer.phone}
                </span>
                {customer.email && (
                  <span>
                    <Mail size={13} /> {customer.email}
                  </span>
                )}
                {customer.city && (
                  <span>
                    <MapPin size={13} /> {customer.city}
                  </span>
                )}
                <span>
                  <Calendar size={13} /> Joined {longDate(customer.created_at)}
                </span>
              </div>
            </div>
          </section>

          <div class="profile-figures">
            <div class="card profile-figure tone-green">
              <div class="stat-label">Lifetime Value</div>
              <TrendingUp size={16} />
              <div class="profile-figure-value">{money(customer.total_spent || 0)}</div>
            </div>
            <div class="card profile-figure tone-accent">
              <div class="stat-label">Loyalty Points</div>
              <Award size={16} />
              <div class="profile-figure-value">{(customer.loyalty_points || 0).toLocaleString()}</div>
            </div>
            <div class="card profile-figure tone-purple">
              <div class="stat-label">Points Credit</div>
              <Gift size={16} />
              <div class="profile-figure-value">{money(credit)}</div>
            </div>
          </div>

          <section class="card">
            <div class="vip-table-title">
              <h2 class="customer-dialog-title">
                <ShoppingBag size={16} /> Transaction History
              </h2>
              <span class="customer-hint">Recent 10 bills</span>
            </div>
            {bills.length === 0 ? (
              <div class="customers-empty">
                <ShoppingBag size={28} />
                <div>No transactions yet</div>
              </div>
            ) : (
              <div class="table-wrap">
                <table class="profile-bills">
                  <thead>
                    <tr>
                      <th>Bill #</th>
                      <th>Date</th>
                      <th>Cashier</th>
                      <th>Mode</th>
                      <th class="customers-right">Amount</th>
                      <th>Status</th>
                    </tr>
                  </thead>
                  <tbody>
                    {bills.map((bill) => (
                      <tr key={bill.id}>
                        <td class="customer-name">{bill.bill_number}</td>
                        <td>{longDate(bill.created_at)}</td>
                        <td>{bill.salesman_name || '—'}</td>
                        <td>{bill.payment_mode}</td>
                        <td class="customers-right customer-name">{money(bill.net_amount)}</td>
                        <td>
                          <span class={`profile-status ${bill.status === 'VOID' ? 'void' : ''}`}>{bill.status}</span>
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            )}
          </section>
        </div>

        <aside class="profile-side">
          <section class="profile-balance">
            <Award size={90} class="profile-balance-award" />
            <div class="profile-balance-head">
              <span>LOYALTY BALANCE</span>
              <button class="btn btn-sm profile-history" onClick={() => setLedgerOpen(true)}>
                View History
              </button>
            </div>
            <div class="profile-balance-points">
              {(customer.loyalty_points || 0).toLocaleString()} <small>PTS</small>
            </div>
            <div>≈ {money(credit)} redeemable credit</div>
          </section>

          <TierBadge tier={profileTier} variant="card" points={customer.loyalty_points || 0} />

          <section class="card profile-contact">
            <h2 class="customer-dialog-title">Contact Information</h2>
            {(
              [
                [Phone, 'Phone', customer.phone],
                [Mail, 'Email', customer.email || 'Not provided'],
                [MapPin, 'Address', address],
                [Calendar, 'Last Visit', shortDate(customer.last_visit, 'Never')],
              ] as const
            ).map(([Icon, label, value]) => (
              <div key={label} class="profile-contact-row">
                <Icon size={14} />
                <div>
                  <div class="stat-label">{label}</div>
                  <div class="profile-contact-value">{value}</div>
                </div>
              </div>
            ))}
          </section>

          <section class="card">
            <h2 class="customer-dialog-title">
              <Gift size={16} /> Active Coupons
            </h2>
            <div class="profile-coupon">
              <strong>WELCOME10</strong>
              <span>10% OFF on next billing</span>
            </div>
          </section>
        </aside>
      </div>

      {ledgerOpen && (
        <Dialog label="Points Ledger" class="profile-ledger" onOverlayClick={() => setLedgerOpen(false)}>
          <div class="customer-import-header">
            <h2 class="customer-dialog-title">
              <Award size={16} /> Points Ledger
            </h2>
            <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={() => setLedgerOpen(false)}>
              <X size={16} />
            </button>
          </div>
          <div class="customer-import-counts">
            <div class="customer-import-count">
              <div class="stat-label">CURRENT BALANCE</div>
              <div class="stat-value">{(customer.loyalty_points || 0).toLocaleString()} pts</div>
            </div>
            <div class="customer-import-count">
              <div class="stat-label">CREDIT VALUE</div>
              <div class="stat-value">{money(credit)}</div>
            </div>
          </div>
          <p class="customers-empty">
            <Star size={18} />
            <br />
            Full coupon history will be available once integrated with billing engine
          </p>
        </Dialog>
      )}
    </main>
  );
}
