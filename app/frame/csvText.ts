// The page's exported CSV files, written by the core's one CSV writer: stored text always inside
// double quotes and never read by a spreadsheet as a formula; figures and fixed headings as they
// are.
import { runCoreCommand } from '../core/commands';

export interface AsIs {
  asIs: string;
}
// Stored text, or a figure or fixed heading of this system's own.
export type CsvCell = string | AsIs;

export const asIs = (text: string): AsIs => ({ asIs: text });

// `quoteAsIs` for a file whose every cell stands inside double quotes.
export function csvText(rows: CsvCell[][], { quoteAsIs = false } = {}): string {
  return runCoreCommand('core.csvText', { rows, quoteAsIs });
}
