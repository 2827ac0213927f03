// "Bill History": the latest bills that are not void, searchable, each opening in place with
// its lines, a WhatsApp resend and a supervised void.
import { Fragment } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { getAllBills, getBillItems, type Bill, type BillItem } from '../billing/billService';
import { useCurrency } from '../frame/useCurrency';
import { shareBillOnWhatsApp, voidBillFromHistory } from './billHistory';
import { dateOfStored } from '../frame/localTime';

export function BillHistoryPanel() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [search, setSearch] = useState('');
  const [bills, setBills] = useState<Bill[]>([]);
  const [openId, setOpenId] = useState<number | null>(null);
  const [lines, setLines] = useState<Record<number, BillItem[]>>({});
  const [reads, setReads] = useState(0);

  useEffect(() => {
    getAllBills(search)
      .then(setBills)
      .catch(() => undefined);
  }, [search, reads]);

  async function toggle(bill: Bill) {
    if (openId === bill.id) {
      setOpenId(null);
      return;
    }
    setOpenId(bill.id);
    if (!lines[bill.id]) {
      const read = await getBillItems(bill.id);
      setLines((cache) => ({ ...cache, [bill.id]: read }));
    }
  }

  async function voidOpened(bill: Bill) {
    if (!(await voidBillFromHistory(bill.id, bill.bill_number))) return;
    setOpenId(null);
    setReads((count) => count + 1);
  }

  return (
    <section class="card card-lg">
      <div class="page-header">
        <h2 class="reports-card-title">Bill History</h2>
        <div class="search-bar-wrap">
          <span>🔍</span>
          <input
            class="input"
            placeholder="Search Bill # or Salesman..."
            value={search}
            onInput={(event) => setSearch(event.currentTarget.value)}
          />
          {search !== '' && (
            <button class="btn btn-ghost btn-sm" onClick={() => setSearch('')}>
              ✕
            </button>
          )}
        </div>
      </div>
      {bills.length === 0 ? (
        <div class="reports-empty-block">
          <div>🧾</div>
          <strong>No Bills Found</strong>
          <p class="figure-note">Try adjusting your search.</p>
        </div>
      ) : (
        <table class="reports-table history-table">
          <thead>
            <tr>
              <th>Date / Time</th>
              <th>Bill Number</th>
              <th>Customer</th>
              <th>Salesman</th>
              <th>Mode</th>
              <th class="cell-right">Net Amount</th>
            </tr>
          </thead>
          <tbody>
            {bills.map((bill) => {
              const open = bill.id === openId;
              const items = lines[bill.id] ?? [];
              return (
                <Fragment key={bill.id}>
                  <tr class={open ? 'history-row history-open' : 'history-row'} onClick={() => void toggle(bill)}>
                    <td>{dateOfStored(bill.created_at).toLocaleString()}</td>
                    <td class="figure-green history-number">{bill.bill_number}</td>
                    <td>{bill.customer_name || '—'}</td>
                    <td>{bill.salesman_name || '—'}</td>
                    <td>
                      <span class={`severity-badge ${bill.payment_mode === 'CASH' ? 'mode-cash' : 'mode-other'}`}>
                        {bill.payment_mode}
                      </span>
                    </td>
                    <td class="cell-right">
                      <strong>{money(bill.net_amount)}</strong>
                    </td>
                  </tr>
                  {open && (
                    <tr class="history-detail">
                      <td colSpan={6}>
                        <p>
                          Customer: {bill.customer_name || '—'}
                          {bill.points_earned > 0 && <span> 🪙 +{bill.points_earned} pts</span>}
                          {bill.points_redeemed > 0 && (
                            <span class="figure-blue">
                              {' '}
                              🔄 -{bill.points_redeemed} pts ({money(bill.points_discount)})
                            </span>
                          )}
                          {bill.coupon_code && (
                            <span class="figure-green">
                              {' '}
                              🏷️ {bill.coupon_code} (-{money(bill.coupon_discount)})
                            </span>
                          )}
                        </p>
                        <div class="page-header">
                          <strong>BILL ITEMS ({items.length})</strong>
                          <div class="reports-actions">
                            <button class="btn btn-secondary btn-sm" onClick={() => shareBillOnWhatsApp(bill)}>
                              📱 WhatsApp
                            </button>
                            <button class="btn btn-sm btn-danger-soft" onClick={() => void voidOpened(bill)}>
                              ⚠️ Void &amp; Restore Stock
                            </button>
                          </div>
                        </div>
                        <table class="reports-table">
                          <thead>
                            <tr>
                              <th>Product</th>
                              <th>Price</th>
                              <th>Qty</th>
                              <th>Disc.</th>
                              <th>Total</th>
                            </tr>
                          </thead>
                          <tbody>
                            {items.map((item) => (
                              <tr key={item.id}>
                                <td>{item.product_name}</td>
                                <td>{money(item.selling_price)}</td>
                                <td>{item.quantity}</td>
                                <td class={item.discount > 0 ? 'figure-red' : ''}>
                                  {item.discount > 0 ? `-${money(item.discount)}` : '—'}
                                </td>
                                <td>
                                  <strong>{money(item.total)}</strong>
                                </td>
                              </tr>
                            ))}
                          </tbody>
                        </table>
                      </td>
                    </tr>
                  )}
                </Fragment>
              );
            })}
          </tbody>
        </table>
      )}
    </section>
  );
}
