// The GST returns' core commands: figures as records, files as text ready to download.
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

type Month = { month: number; year: number };
type Period = { start: string; end: string };

export const reportsCommands = {
  'gst.getGstr3bSummary': command<Month, Gstr3bSummary>(),
  'gst.getHsnSummary': command<Period, HsnSummaryRow[]>(),
  'gst.getHsnSummaryByRate': command<Period, HsnSummaryRow[]>(),
  'gst.buildGstr1JsonText': command<Month & { gstin: string; pos?: string }, string>(),
  'gst.buildGstr1RegisterCsv': command<Month, string>(),
  'gst.buildHsnCsv': command<Period, string>(),
};

export const runReportsCommand = commandRunner(reportsCommands);
