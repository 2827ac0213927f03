// The bill audit of a date range, run by the core; its CSV is written by exportTexts.
import { runReportsCommand } from './commands';

export type { AuditFlagType, AuditSeverity, BillAuditFlag, BillAuditResult } from './commands';
export { buildBillAuditCsv } from './exportTexts';

export const runBillAudit = async (start: string, end: string) =>
  runReportsCommand('audit.runBillAudit', { start, end });
