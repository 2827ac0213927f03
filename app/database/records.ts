// The rows of the tables as the core returns them, keyed by column name: one home for every
// module that reads or shows them.

// The bills and their lines.

export type PaymentMode = 'CASH' | 'CARD' | 'UPI';

// One row of `bills`.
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

// One row of `bill_items`.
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

// The catalogue: products, suppliers and their purchase orders.

// One row of `products`.
export interface Product {
  id: number;
  barcode: string | null;
  barcode_format: string;
  name: string;
  short_name: string;
  category: string;
  sub_category: string;
  purchase_price: number;
  mrp: number;
  selling_price: number;
  selling_price_1: number;
  selling_price_2: number;
  selling_price_3: number;
  stock_quantity: number;
  reorder_point: number;
  uom: string;
  hsn_code: string;
  gst_rate: number;
  company: string;
  brand: string;
  is_quick_add: number;
  supplier_id: number | null;
  image_key: string | null;
  created_at: string;
  updated_at: string;
}

// A row of `stock_adjustments` as written; `created_at` comes by default.
export interface StockAdjustment {
  product_id: number;
  quantity_change: number;
  reason: string;
}

// One row of `suppliers`; `gstin` as listed falls back to the older `gst_number`.
export interface Supplier {
  id: number;
  name: string;
  contact_person: string | null;
  phone: string;
  email: string | null;
  address: string | null;
  gstin: string;
  gst_number: string | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export type PurchaseOrderStatus = 'DRAFT' | 'SENT' | 'RECEIVED' | 'CANCELLED';

// One row of `purchase_orders`, with its supplier's name.
export interface PurchaseOrder {
  id: number;
  supplier_id: number;
  status: PurchaseOrderStatus;
  total_amount: number;
  expected_date: string | null;
  created_at: string;
  supplier_name: string;
}

// One row of `po_items`, with its product's name.
export interface PurchaseOrderItem {
  id: number;
  po_id: number;
  product_id: number;
  quantity: number;
  purchase_price: number;
  received_quantity: number;
  created_at: string;
  product_name: string;
}

// Customers, their points ledger and the coupons.

export type LoyaltyTier = 'Bronze' | 'Silver' | 'Gold' | 'Platinum';
export type CustomerSegment = 'New' | 'VIP' | 'Regular' | 'At-Risk' | 'Lapsed';

// One row of `customers`.
export interface Customer {
  id: number;
  name: string;
  phone: string;
  email: string;
  address: string;
  city: string;
  state: string;
  loyalty_tier: LoyaltyTier;
  loyalty_points: number;
  segment: CustomerSegment;
  dob: string | null;
  anniversary: string | null;
  total_spend: number;
  total_spent: number;
  visit_count: number;
  referrer_id: number | null;
  last_purchase_date: string | null;
  last_visit: string | null;
  created_at: string;
  updated_at: string;
}

export type RewardType = 'EARN' | 'REDEEM' | 'EXPIRE' | 'MILESTONE' | 'REFERRAL';

// One row of `reward_transactions`, with its customer's name and phone.
export interface RewardLedgerRow {
  id: number;
  customer_id: number;
  bill_id: number | null;
  type: RewardType;
  points: number;
  note: string | null;
  created_at: string;
  customer_name: string;
  customer_phone: string;
}

export type CouponType = 'PERCENTAGE' | 'PERCENT' | 'FLAT';

// One row of `coupons`.
export interface Coupon {
  id: number;
  code: string;
  type: CouponType | string;
  value: number;
  min_bill_amount: number;
  max_discount: number;
  usage_limit: number;
  used_count: number;
  customer_id: number | null;
  expires_at: string | null;
  is_active: number;
  created_at: string;
}

// Expenses and the sales team.

// One row of `expenses`; `category` holds the id of its category as decimal text.
export interface Expense {
  id: number;
  title: string;
  amount: number;
  category: string;
  payment_mode: string;
  date: string;
  reference_number: string;
  notes: string;
  description: string;
  expense_date: string;
  created_at: string;
}

// One row of `salesmen`.
export interface Salesman {
  id: number;
  name: string;
  phone: string;
  pin: string;
  base_salary: number;
  default_commission_pct: number;
  daily_allocation_pct: number;
  weekly_allocation_pct: number;
  monthly_allocation_pct: number;
  yearly_allocation_pct: number;
  custom_order_pct: number;
  is_active: number;
  created_at: string;
}

// The staff.

// A row of `users`, as the schema has it; the page never reads `pin` or `totp_secret` itself.
export interface User {
  id: number;
  username: string;
  pin: string;
  role: string;
  totp_secret: string;
  totp_enrolled: number;
  needs_pin_reset: number;
  created_at: string;
}
