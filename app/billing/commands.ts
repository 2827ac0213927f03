// The bills module's core commands: saving and voiding bills, their amounts and the sales reads.
import { command, commandRunner } from '../core/commandMap';
import type {
  AmountsRequest,
  Bill,
  BillAmounts,
  BillItem,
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
} from './records';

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
  'bills.getLoyaltyTopRedeemers': command<Record<string, never>, SalesRedeemer[]>(),
  'bills.getRFMTagCounts': command<Record<string, never>, ChartSlice[]>(),
};

export const runBillingCommand = commandRunner(billingCommands);
