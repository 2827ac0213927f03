// The figures of the reports screen's tabs, read together for a period.
import * as bills from '../billing/billService';
import { keptUntilChanged } from '../core/keptUntilChanged';
import { getLoyaltyConfig } from '../customers/loyaltyService';
import { getExpensesByCategory, type ExpenseCategoryTotal } from '../operations/expensesService';

export interface ReportFigures {
  stats: bills.DayStats | null;
  salesmen: bills.SalesmanPerformance[];
  products: bills.TopProduct[];
  hours: bills.HourlySales[];
  dayCogs: number;
  periodCogs: number;
  daily: bills.DailySales[];
  gst: bills.GstPeriodSummary | null;
  expenses: ExpenseCategoryTotal[];
  pnl: bills.PnLFigures | null;
  profitability: bills.ProductProfit[];
  tags: bills.ChartSlice[];
  redeemers: bills.SalesRedeemer[];
  rupeesPerPoint: number;
}

export const emptyReports: ReportFigures = {
  stats: null,
  salesmen: [],
  products: [],
  hours: [],
  dayCogs: 0,
  periodCogs: 0,
  daily: [],
  gst: null,
  expenses: [],
  pnl: null,
  profitability: [],
  tags: [],
  redeemers: [],
  rupeesPerPoint: 0.25,
};

// Each read falls back on its own.
const orElse = <T>(read: Promise<T>, fallback: T) => read.catch(() => fallback);

// The period's GST summary, profitability and P&L come from one read of its lines; should that
// fail, each is read apart, with its own fallback.
async function periodFigures(start: string, end: string) {
  const together = await orElse(bills.getPeriodFigures(start, end), null);
  if (together) return together;
  const [gst, profitability, pnl] = await Promise.all([
    orElse(bills.getGSTSummaryForPeriod(start, end), null),
    orElse(bills.getProductProfitability(start, end), []),
    orElse(bills.getPnL(start, end), null),
  ]);
  return { gst, profitability, pnl };
}

async function read(start: string, end: string): Promise<Omit<ReportFigures, 'tags'>> {
  const [stats, salesmen, products, hours, dayCogs, daily, expenses, { gst, profitability, pnl }] = await Promise.all([
    orElse(bills.getTodayStats(end), null),
    orElse(bills.getSalesmanPerformance(end), []),
    orElse(bills.getTopProducts(end), []),
    orElse(bills.getHourlySales(end), []),
    orElse(bills.getCOGSForDate(end), 0),
    orElse(bills.getDailySalesForPeriod(start, end), []),
    orElse(getExpensesByCategory(start, end), []),
    periodFigures(start, end),
  ]);
  // The period's cost of goods is the P&L's own; read apart only when the P&L could not be.
  const periodCogs = pnl ? pnl.cogs : await orElse(bills.getCOGSForPeriod(start, end), 0);
  const [redeemers, rupeesPerPoint] = await Promise.all([
    orElse(bills.getLoyaltyTopRedeemers(), []),
    orElse(
      getLoyaltyConfig().then((config) => config.rupees_per_point),
      emptyReports.rupeesPerPoint,
    ),
  ]);
  return {
    stats,
    salesmen,
    products,
    hours,
    dayCogs,
    periodCogs,
    daily,
    gst,
    expenses,
    pnl,
    profitability,
    redeemers,
    rupeesPerPoint,
  };
}

// Kept until the database changes, so the screen's timed reloads of an unchanged store read
// nothing. The day is part of the key, as the period's figures end today.
const keptRead = keptUntilChanged((start: string, end: string, _today: string) => read(start, end));

// Customers' tags count recency up to the present moment: kept for the minute at most, so a
// customer whose last bill turns 30 days old changes tag within the minute, and never across a
// change of day.
const recencyMs = 60_000;
const keptTags = keptUntilChanged((_today: string, _minute: number) => bills.getRFMTagCounts());

export async function loadReports(start: string, end: string, today: string): Promise<ReportFigures> {
  const [figures, tags] = await Promise.all([
    keptRead(start, end, today),
    orElse(keptTags(today, Math.floor(Date.now() / recencyMs)), []),
  ]);
  return { ...figures, tags };
}
