// The bills module's records as the core returns them, keyed by column name.

export type PaymentMode = 'CASH' | 'CARD' | 'UPI';

export interface Bill {
  id: number;
  bill_number: string;
  salesman_id: number | null;
  salesman_name: string;
  commission_pct: number;
  gross_amount: number;
  total_discount: number;
  gst_amount: number;
  net_amount: number;
  payment_mode: PaymentMode;
  cash_received: number;
  change_amount: number;
  customer_id: number | null;
  customer_name: string;
  customer_state: string;
  points_earned: number;
  points_redeemed: number;
  points_discount: number;
  coupon_id: number | null;
  coupon_code: string;
  coupon_discount: number;
  send_whatsapp: number;
  status: 'COMPLETED' | 'VOID';
  voided_at: string | null;
  created_at: string;
}

export interface BillItem {
  id: number;
  bill_id: number;
  product_id: number;
  product_name: string;
  quantity: number;
  mrp: number;
  selling_price: number;
  purchase_price: number;
  discount: number;
  gst_rate: number;
  gst_amount: number;
  total: number;
}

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

export interface NewBill {
  lines: BillLine[];
  salesmanId: number | null;
  salesmanName: string;
  commissionPct: number;
  paymentMode: PaymentMode;
  cashReceived: number;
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
