// The reports' core commands: GST figures as records, GST files as text ready to download, the
// bill audit and the rows behind the reports screen's exports.
import { command, commandRunner } from '../core/commandMap';

export interface GstRateRow {
  rate: number;
  taxable: number;
  cgst: number;
  sgst: number;
  igst: number;
}

export interface Gstr3bSummary {
  period: string;
  outward_taxable_supplies: number;
  outward_zero_rated: number;
  inward_reverse_charge: number;
  itc_eligible: number;
  net_tax_payable: number;
  tax_by_rate: GstRateRow[];
}

export interface HsnSummaryRow {
  hsn_code: string;
  description: string;
  gst_rate?: number;
  uom: string;
  quantity: number;
  total_value: number;
  taxable_value: number;
  cgst: number;
  sgst: number;
  igst: number;
  total_tax: number;
}

export type AuditFlagType =
  'UNUSUAL_DISCOUNT' | 'SUSPICIOUS_VOID' | 'ROUND_AMOUNT' | 'AFTER_HOURS' | 'HIGH_CASHBACK' | 'NO_SALESMAN';
export type AuditSeverity = 'HIGH' | 'MEDIUM' | 'LOW';

export interface BillAuditFlag {
  bill_id: number;
  bill_number: string;
  flag_type: AuditFlagType;
  severity: AuditSeverity;
  detail: string;
  created_at: string;
}

export interface BillAuditResult {
  period: { start: string; end: string };
  flaggedBills: BillAuditFlag[];
  summary: { total: number; high: number; medium: number; low: number };
}

// One non-void bill of a period, every amount in rupees.
export interface Gstr1InvoiceRow {
  bill_number: string;
  created_at: string;
  taxable: number;
  gst_rate: number;
  cgst: number;
  sgst: number;
  total_tax: number;
  invoice_value: number;
}

type Month = { month: number; year: number };
type Period = { start: string; end: string };

export const reportsCommands = {
  'gst.getGstr3bSummary': command<Month, Gstr3bSummary>(),
  'gst.getHsnSummary': command<Period, HsnSummaryRow[]>(),
  'gst.getHsnSummaryByRate': command<Period, HsnSummaryRow[]>(),
  'gst.buildGstr1JsonText': command<Month & { gstin: string; pos?: string }, string>(),
  'gst.buildGstr1RegisterCsv': command<Month, string>(),
  'gst.buildHsnCsv': command<Period, string>(),
  'gst.monthDateRange': command<Month, [string, string]>(),
  'audit.runBillAudit': command<Period, BillAuditResult>(),
  'reports.billWhatsappLink': command<{ billId: number; date: string }, string>(),
  'reports.getGstr1InvoiceRows': command<Period, Gstr1InvoiceRow[]>(),
  'reports.getInputCreditEstimate': command<Period, number>(),
};

export const runReportsCommand = commandRunner(reportsCommands);
