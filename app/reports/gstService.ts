// The GST returns module: the month's figures and files from the core, and their downloads.
import { downloadFile } from '../frame/downloadFile';
import { runReportsCommand } from './commands';

export type { Gstr3bSummary, GstRateRow, HsnSummaryRow } from './commands';

// The GSTR-1 document as the file holds it (numbers written as the page writes them).
export type Gstr1Json = Record<string, unknown>;

export const getGstr3bSummary = async (month: number, year: number) =>
  runReportsCommand('gst.getGstr3bSummary', { month, year });
export const getHsnSummary = async (start: string, end: string) =>
  runReportsCommand('gst.getHsnSummary', { start, end });
export const getHsnSummaryByRate = async (start: string, end: string) =>
  runReportsCommand('gst.getHsnSummaryByRate', { start, end });
export const buildGstr1RegisterCsv = async (month: number, year: number) =>
  runReportsCommand('gst.buildGstr1RegisterCsv', { month, year });
// The month's first and last day, YYYY-MM-DD.
export const monthDateRange = async (month: number, year: number) =>
  runReportsCommand('gst.monthDateRange', { month, year });
export const buildHsnCsv = async (start: string, end: string) => runReportsCommand('gst.buildHsnCsv', { start, end });

// The document's file text, ready for `downloadJsonText`.
export const buildGstr1JsonText = async (month: number, year: number, gstin: string) =>
  runReportsCommand('gst.buildGstr1JsonText', { month, year, gstin });

export async function buildGstr1Json(month: number, year: number, gstin: string): Promise<Gstr1Json> {
  return JSON.parse(await buildGstr1JsonText(month, year, gstin)) as Gstr1Json;
}

// File names: the month without a leading zero, or with two digits.
export const gstFileNames = (month: number, year: number) => {
  const mm = String(month).padStart(2, '0');
  return {
    reportJson: `GSTR1_Report_${month}_${year}.json`,
    reportCsv: `GSTR1_Report_${month}_${year}.csv`,
    hsnCsv: `GSTR1_HSN_Report_${month}_${year}.csv`,
    compilerCsv: `GSTR1_${mm}_${year}.csv`,
    compilerJson: `GSTR1_${mm}_${year}.json`,
  };
};

const download = downloadFile;

// The text unchanged, with the UTF-8 byte-order mark in front only when asked.
export function downloadCsv(text: string, name: string, { byteOrderMark = false } = {}): void {
  download(byteOrderMark ? [new Uint8Array([0xef, 0xbb, 0xbf]), text] : [text], name, 'text/csv;charset=utf-8;');
}

export function downloadJsonText(text: string, name: string): void {
  download([text], name, 'application/json');
}

export function downloadText(text: string, name: string): void {
  download([text], name, 'text/plain');
}

// Any value as indented JSON (two blanks a level, numbers as JavaScript writes them).
export function downloadJson(value: unknown, name: string): void {
  downloadJsonText(JSON.stringify(value, null, 2), name);
}
