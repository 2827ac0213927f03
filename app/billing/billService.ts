// The bills module: saving and voiding bills and every sales read. Each runs in the core at once
// and completes with its result.
import { firstCopySaved, reopenFirstCopy } from '../database/persistence';
import type { Bill } from '../database/records';
import { type AmountsRequest, type BillAmounts, type NewBill, runBillingCommand } from './commands';

export type { Bill, BillItem, PaymentMode } from '../database/records';
export type {
  AmountsRequest,
  BillAmounts,
  BillLine,
  BillWithItems,
  ChartSlice,
  DailySales,
  DayStats,
  GstPeriodSummary,
  HourlySales,
  NewBill,
  PnLFigures,
  ProductProfit,
  SalesmanPerformance,
  SalesRedeemer,
  TopProduct,
} from './commands';

// The receipt's date is the page's, in the user's locale.
export async function createBill(sale: Omit<NewBill, 'receiptDate'>): Promise<Bill> {
  const args: NewBill = { ...sale, receiptDate: new Date().toLocaleDateString() };
  const { bill, whatsappLink } = runBillingCommand('bills.create', args);
  await storedOrUndone(bill);
  if (whatsappLink) openReceiptWindow(whatsappLink);
  return bill;
}

// A sale counts only once its first stored copy holds it. One that cannot be stored leaves no
// trace: the core goes back to what that copy holds (no bill, number, stock, points, coupon use
// or audit row of it), so the register's next try sells it once, under the same number. Only
// where the copy cannot be read back is the bill voided instead.
async function storedOrUndone(bill: Bill): Promise<void> {
  await storedOrReopened(() => {
    try {
      runBillingCommand('bills.void', { billId: bill.id });
    } catch (voidError) {
      console.error('[bills] The unsaved bill could not be voided:', voidError);
    }
  });
}

// Waits for the first stored copy to hold every change so far; when its write fails, the core
// goes back to what that copy holds (or, where it cannot be read back, `otherwise` runs) and
// the copy's failure is passed on.
async function storedOrReopened(otherwise: () => void): Promise<void> {
  try {
    await firstCopySaved();
  } catch (error) {
    if (!(await reopenFirstCopy())) otherwise();
    throw error instanceof Error ? error : new Error(String(error));
  }
}

// The bill is saved already: a window the platform refuses to open is only logged.
function openReceiptWindow(link: string): void {
  try {
    window.open(link, '_blank');
  } catch (error) {
    console.warn('[bills] Non-critical side-effect failed:', error);
  }
}

// A void counts, as a sale does, only once the first stored copy holds it; one that cannot be
// stored is undone, the bill as it was before.
export async function voidBill(billId: number): Promise<void> {
  runBillingCommand('bills.void', { billId });
  await storedOrReopened(() => console.error('[bills] The unsaved void stays in this window only'));
}

// JSON has no infinity: the core writes an amount that overflowed as null. Read as NaN it is
// still a number, one that compares with nothing and that money text shows as no figure.
function overflowAsNaN<T extends object>(amounts: T): T {
  return Object.fromEntries(
    Object.entries(amounts).map(([name, value]) => [name, value === null ? Number.NaN : value]),
  ) as T;
}

// The amounts a cart shows, computed by the same core function that saves the bill (which
// refuses a bill whose amounts overflowed).
export function computeBillAmounts(args: AmountsRequest): BillAmounts {
  const amounts = overflowAsNaN(runBillingCommand('bills.computeAmounts', args));
  return { ...amounts, lines: amounts.lines.map(overflowAsNaN) };
}

export const getBillById = async (id: number) => runBillingCommand('bills.getBillById', { id }) ?? undefined;
export const getBillItems = async (billId: number) => runBillingCommand('bills.getBillItems', { billId });
export const getBillsByDate = async (date: string) => runBillingCommand('bills.getBillsByDate', { date });
export const getTodayStats = async (date = '') => runBillingCommand('bills.getTodayStats', { date });
export const getTopProducts = async (date = '') => runBillingCommand('bills.getTopProducts', { date });
export const getHourlySales = async (date = '') => runBillingCommand('bills.getHourlySales', { date });
export const getSalesmanPerformance = async (date = '') => runBillingCommand('bills.getSalesmanPerformance', { date });
export const getLast7DaysSales = async () => runBillingCommand('bills.getLast7DaysSales');
export const getAllBills = async (search = '') => runBillingCommand('bills.getAllBills', { search });
export const getBillsByCustomerId = async (customerId: number | null, customerName: string) =>
  runBillingCommand('bills.getBillsByCustomerId', { customerId, customerName });
export const getAllSalesData = async () => runBillingCommand('bills.getAllSalesData');
export const getCOGSForDate = async (date: string) => runBillingCommand('bills.getCOGSForDate', { date });
export const getCOGSForPeriod = async (start: string, end: string) =>
  runBillingCommand('bills.getCOGSForPeriod', { start, end });
export const getDailySalesForPeriod = async (start: string, end: string) =>
  runBillingCommand('bills.getDailySalesForPeriod', { start, end });
export const getGSTSummaryForPeriod = async (start: string, end: string) =>
  runBillingCommand('bills.getGSTSummaryForPeriod', { start, end });
export const getProductProfitability = async (start: string, end: string) =>
  runBillingCommand('bills.getProductProfitability', { start, end });
export const getPnL = async (start: string, end: string) => runBillingCommand('bills.getPnL', { start, end });
// The three above from one pass over the period's lines.
export const getPeriodFigures = async (start: string, end: string) =>
  runBillingCommand('bills.getPeriodFigures', { start, end });
export const getLoyaltyTopRedeemers = async () => runBillingCommand('bills.getLoyaltyTopRedeemers');
export const getRFMTagCounts = async () => runBillingCommand('bills.getRFMTagCounts');
