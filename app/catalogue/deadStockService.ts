// Dead stock by the inventory tab's rule and by the dead-stock screen's.
import type { Product } from '../database/records';
import { type DeadStockReportRow, runCatalogueCommand } from './commands';

export type { DeadStockReportRow };

// Products in stock with no bill since the local day 30 days ago.
export async function getDeadStock(): Promise<Product[]> {
  return runCatalogueCommand('deadStock.get');
}

// Products in stock idle at least minDays whole days, most idle first.
export async function getDeadStockReport(minDays = 30): Promise<DeadStockReportRow[]> {
  return runCatalogueCommand('deadStock.report', { minDays });
}
