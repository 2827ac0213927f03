// What the benchmarks ask of every runner: the sale of workload A and the reads of workload D.
import { knownCustomer } from './yearImage.mjs';

// Ten lines for a known customer who redeems points and brings a coupon.
export const sale = {
  lines: Array.from({ length: 10 }, (_, k) => ({
    product_id: 1 + k * 37,
    product_name: `Product ${1 + k * 37}`,
    quantity: 1 + (k % 3),
    mrp: 120,
    selling_price: 100,
    purchase_price: 60,
    discount: k % 2,
    gst_rate: 18,
  })),
  paymentMode: 'CASH',
  cashReceived: 5000,
  customerId: knownCustomer.id,
  customerName: knownCustomer.name,
  couponCode: knownCustomer.coupon,
  couponDiscount: 50,
  pointsRedeemed: 20,
  userName: 'bench',
};
// The dashboard's figures for a day, profit and loss of a month and of the year, the GSTR-1 JSON
// of a month and every customer's segment, over the year the generator makes.
const DAY = { date: '2026-03-30' };
export const readsPlan = [
  {
    name: 'dashboard day figures',
    calls: ['getTodayStats', 'getTopProducts', 'getHourlySales', 'getLast7DaysSales'].map((read) => ({
      command: `bills.${read}`,
      args: DAY,
    })),
  },
  { name: 'getPnL, a month', calls: [{ command: 'bills.getPnL', args: { start: '2026-03-01', end: '2026-03-31' } }] },
  { name: 'getPnL, the year', calls: [{ command: 'bills.getPnL', args: { start: '2025-04-01', end: '2026-03-31' } }] },
  { name: 'GSTR-1 JSON, a month', calls: [{ command: 'gst.buildGstr1JsonText', args: { month: 3, year: 2026 } }] },
  { name: 'recomputeCustomerSegments (5,000)', calls: [{ command: 'customers.recomputeSegments' }] },
];
