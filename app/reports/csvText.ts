// The one CSV writer of the page's exports: cells joined by ",", lines by "\n" with none after
// the last. Which cells stand inside double quotes is each file's own rule; a quoted cell has
// every double quote in it doubled.
export interface QuotedCell {
  quoted: string;
}
export type CsvCell = string | QuotedCell;

export const quoted = (text: string): QuotedCell => ({ quoted: text });

const cellText = (cell: CsvCell) => (typeof cell === 'string' ? cell : `"${cell.quoted.replaceAll('"', '""')}"`);

export function csvText(rows: CsvCell[][]): string {
  return rows.map((row) => row.map(cellText).join(',')).join('\n');
}

// Every cell quoted; an empty row stays an empty line.
export const allQuoted = (rows: string[][]): CsvCell[][] => rows.map((row) => row.map(quoted));
