// The bills module's core commands: saving and voiding bills, their amounts and the sales reads.
import { command, commandRunner } from '../core/commandMap';
import type { Bill, BillItem, PaymentMode } from '../database/records';

export type BillWithItems = Bill & { total_items: number };

// What a sale reads of each cart line.
export interface BillLine {
  product_id: number;
  product_name: string;
  quantity: number;
  mrp: number;
  selling_price: number;
  purchase_price?: number;
  discount?: number;
  gst_rate?: number;
}

// A sale; what it leaves out is a walk-in sale's: no salesman, cash or customer, no coupon or
// points, by "SYSTEM".
export interface NewBill {
  lines: BillLine[];
  salesmanId?: number | null;
  salesmanName?: string;
  commissionPct?: number;
  paymentMode: PaymentMode;
  cashReceived?: number;
  customerId?: number | null;
  customerName?: string;
  couponId?: number | null;
  couponCode?: string;
  couponDiscount?: number;
  // Valued by the core, as the cart shows them.
  pointsRedeemed?: number;
  sendWhatsapp?: 0 | 1;
  userName?: string;
  receiptDate?: string;
}

// The part of a sale its amounts depend on.
export type AmountsRequest = Pick<NewBill, 'lines'> &
  Partial<Pick<NewBill, 'couponDiscount' | 'pointsRedeemed' | 'cashReceived' | 'customerId'>>;

// A sale's amounts, the same for the cart's totals and the saved bill.
export interface BillAmounts {
  // Each line's price and discount as held (price ≥ 0, 0 ≤ discount ≤ price), its total and GST.
  lines: { selling_price: number; discount: number; total: number; gst: number }[];
  gross: number;
  net: number;
  lineDiscount: number; // gross − net: the gap between the MRP and the line amounts
  gst: number;
  pointsDiscount: number;
  pointsRedeemed: number; // the points asked, or 0 when they buy nothing
  pointsDeducted: number;
  payable: number;
  totalDiscount: number;
  change: number;
  pointsEarned: number;
}

export interface DayStats {
  total_sales: number;
  total_bills: number;
  total_items: number;
  avg_bill: number;
  total_discount: number;
  total_gst: number;
  total_commission: number;
  highest_bill: number;
}

export interface TopProduct {
  product_name: string;
  total_qty: number;
  total_revenue: number;
}

export interface HourlySales {
  hour: number;
  sales: number;
  bills: number;
}

export interface SalesmanPerformance {
  salesman_id: number | null;
  salesman_name: string;
  total_sales: number;
  bill_count: number;
  avg_bill: number;
  commission_pct: number;
  commission_earned: number;
}

export interface DailySales {
  date: string;
  sales: number;
  count: number;
}

export interface GstPeriodSummary {
  taxable: number;
  gst: number;
  cgst: number;
  sgst: number;
  igst: number;
  net: number;
  breakdown: { gst_rate: number; taxable: number; gst: number }[];
}

export interface ProductProfit {
  id: number;
  name: string;
  category: string;
  purchase_price: number;
  selling_price: number;
  units_sold: number;
  revenue: number;
}

export interface PnLFigures {
  revenue: number;
  gst: number;
  bills: number;
  cogs: number;
  expenses: number;
  gross: number;
  net: number;
  margin: number;
}

export interface PeriodFigures {
  gst: GstPeriodSummary;
  profitability: ProductProfit[];
  pnl: PnLFigures;
}

export interface SalesRedeemer {
  name: string;
  points: number;
  count: number;
}

export interface ChartSlice {
  name: string;
  value: number;
  color: string;
}

type Day = { date?: string };
type Period = { start: string; end: string };

export const billingCommands = {
  'bills.create': command<NewBill, { bill: Bill; whatsappLink: string | null }>(),
  'bills.void': command<{ billId: number }, null>(),
  'bills.computeAmounts': command<AmountsRequest, BillAmounts>(),
  'bills.getBillById': command<{ id: number }, Bill | null>(),
  'bills.getBillItems': command<{ billId: number }, BillItem[]>(),
  'bills.getBillsByDate': command<{ date: string }, Bill[]>(),
  'bills.getTodayStats': command<Day, DayStats>(),
  'bills.getTopProducts': command<Day, TopProduct[]>(),
  'bills.getHourlySales': command<Day, HourlySales[]>(),
  'bills.getSalesmanPerformance': command<Day, SalesmanPerformance[]>(),
  'bills.getLast7DaysSales': command<Record<string, never>, { date: string; sales: number }[]>(),
  'bills.getAllBills': command<{ search?: string }, Bill[]>(),
  'bills.getBillsByCustomerId': command<{ customerId: number | null; customerName: string }, Bill[]>(),
  'bills.getAllSalesData': command<Record<string, never>, BillWithItems[]>(),
  'bills.getCOGSForDate': command<{ date: string }, number>(),
  'bills.getCOGSForPeriod': command<Period, number>(),
  'bills.getDailySalesForPeriod': command<Period, DailySales[]>(),
  'bills.getGSTSummaryForPeriod': command<Period, GstPeriodSummary>(),
  'bills.getProductProfitability': command<Period, ProductProfit[]>(),
  'bills.getPnL': command<Period, PnLFigures>(),
  'bills.getPeriodFigures': command<Period, PeriodFigures>(),
  'bills.getLoyaltyTopRedeemers': command<Record<string, never>, SalesRedeemer[]>(),
  'bills.getRFMTagCounts': command<Record<string, never>, ChartSlice[]>(),
};

export const runBillingCommand = commandRunner(billingCommands);
