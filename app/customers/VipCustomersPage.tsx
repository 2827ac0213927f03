// "VIP Elite Console": the high-value customers by lifetime spend.
import { Crown, Eye, RefreshCw } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { useCurrency } from '../frame/useCurrency';
import { LazyRowsSentinel } from '../frame/LazyRowsSentinel';
import { useLazyRows } from '../frame/useLazyRows';
import { longDate } from './customerDates';
import { type Customer, getVipCustomers } from './customerService';
import { segmentClass } from './segmentStyle';
import { TierBadge } from './TierBadge';
import './customers.css';

const medals = ['🥇', '🥈', '🥉'];
const refreshLingerMs = 500;

export function VipCustomersPage() {
  const [, navigate] = useLocation();
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [customers, setCustomers] = useState<Customer[]>([]);
  const [loading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [searchText, setSearchText] = useState('');

  async function read() {
    try {
      setCustomers(await getVipCustomers());
    } catch {
      // The table keeps what it showed.
    } finally {
      setLoading(false);
    }
  }

  useEffect(() => void read(), []);

  async function refresh() {
    setRefreshing(true);
    await read();
    setTimeout(() => setRefreshing(false), refreshLingerMs);
  }

  const needle = searchText.toLowerCase();
  const shown = customers.filter((c) => c.name.toLowerCase().includes(needle) || c.phone.includes(searchText));
  const { visible, hasMore, sentinel } = useLazyRows(shown);
  const totalSpent = customers.reduce((sum, c) => sum + (c.total_spent || 0), 0);
  const points = customers.reduce((sum, c) => sum + (c.loyalty_points || 0), 0);
  const open = (id: number) => navigate(`/customers/${id}`);

  return (
    <main class="page-wrapper vip-page">
      <div class="page-header">
        <div>
          <h1 class="page-title vip-title">
            <Crown size={26} class="vip-crown" /> VIP Elite Console
          </h1>
          <p class="page-subtitle">High-value accounts — Champion &amp; Platinum/Gold tier customers</p>
        </div>
        <div class="customers-actions">
          <input
            id="vip-search"
            class="input vip-search"
            placeholder="Search VIP customers..."
            value={searchText}
            onInput={(e) => setSearchText((e.currentTarget as HTMLInputElement).value)}
          />
          <button class="btn btn-secondary" onClick={() => void refresh()}>
            <RefreshCw size={14} class={refreshing ? 'spin' : ''} /> Refresh
          </button>
        </div>
      </div>

      <div class="stat-grid vip-cards">
        <div class="stat-card-glass">
          <div class="stat-label">VIP Accounts</div>
          <div class="stat-value vip-amber">{customers.length}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Total LTV</div>
          <div class="stat-value customer-ltv">{money(totalSpent)}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Avg Points</div>
          <div class="stat-value customer-points">{Math.round(points / (customers.length || 1)).toLocaleString()}</div>
        </div>
      </div>

      <section class="card">
        <div class="vip-table-title">
          <h2 class="customer-dialog-title">
            <Crown size={16} class="vip-crown" /> High-Value Account Matrix
          </h2>
          <span class="customer-hint">{shown.length} accounts</span>
        </div>
        <div class="table-wrap">
          <table class="vip-table">
            <thead>
              <tr>
                <th>#</th>
                <th>Customer</th>
                <th>Tier &amp; Segment</th>
                <th class="customers-right">Lifetime Spend</th>
                <th class="customers-right">Points</th>
                <th>Last Purchase</th>
                <th class="vip-open-column" />
              </tr>
            </thead>
            <tbody>
              {loading ? (
                <tr>
                  <td colSpan={7} class="customers-empty">
                    Loading...
                  </td>
                </tr>
              ) : shown.length === 0 ? (
                <tr>
                  <td colSpan={7} class="customers-empty">
                    <Crown size={28} />
                    <div>No VIP customers found</div>
                  </td>
                </tr>
              ) : (
                visible.map((customer, index) => (
                  <tr key={customer.id} class="vip-row" onClick={() => open(customer.id)}>
                    <td class="vip-rank">{medals[index] ?? `#${index + 1}`}</td>
                    <td>
                      <div class="customer-cell">
                        <div class="vip-initial">{customer.name.charAt(0)}</div>
                        <div>
                          <div class="customer-name">{customer.name}</div>
                          <div class="customer-contact">{customer.phone}</div>
                        </div>
                      </div>
                    </td>
                    <td>
                      <TierBadge tier={customer.loyalty_tier} />
                      <div>
                        <span class={`segment-chip vip-segment ${segmentClass(customer.segment)}`}>
                          {customer.segment}
                        </span>
                      </div>
                    </td>
                    <td class="customers-right customer-ltv vip-figures">{money(customer.total_spent || 0)}</td>
                    <td class="customers-right">{(customer.loyalty_points || 0).toLocaleString()}</td>
                    <td>{longDate(customer.last_visit, 'Never')}</td>
                    <td>
                      <button class="btn btn-ghost btn-icon" title="View Profile" onClick={() => open(customer.id)}>
                        <Eye size={14} />
                      </button>
                    </td>
                  </tr>
                ))
              )}
              {!loading && hasMore && (
                <LazyRowsSentinel sentinel={sentinel} columns={7} class="customers-empty">
                  Loading...
                </LazyRowsSentinel>
              )}
            </tbody>
          </table>
        </div>
      </section>
    </main>
  );
}
