// The customer module: records, the ranked search, the VIP list and the segments.
import type { Customer } from '../database/records';
import {
  type CustomerCsvPreview,
  type CustomerFields,
  type CustomerImportResult,
  type NewCustomer,
  runCustomerCommand,
} from './commands';

export type { Customer, CustomerSegment, LoyaltyTier } from '../database/records';
export type { CustomerCsvPreview, CustomerFields, CustomerImportResult, ImportLogEntry, NewCustomer } from './commands';

// A phone already on file fails with the engine's message, which contains "UNIQUE".
export async function createCustomer(customer: NewCustomer): Promise<Customer> {
  return runCustomerCommand('customers.create', { customer });
}

export async function updateCustomer(id: number, fields: CustomerFields): Promise<void> {
  runCustomerCommand('customers.update', { id, fields });
}

export async function deleteCustomer(id: number): Promise<void> {
  runCustomerCommand('customers.delete', { id });
}

// At most 10 rows, the best matches first.
export async function searchCustomers(text: string): Promise<Customer[]> {
  return runCustomerCommand('customers.search', { text });
}

export async function getAllCustomers(): Promise<Customer[]> {
  return runCustomerCommand('customers.getAll');
}

export async function getVipCustomers(): Promise<Customer[]> {
  return runCustomerCommand('customers.getVip');
}

export async function recomputeCustomerSegments(): Promise<void> {
  runCustomerCommand('customers.recomputeSegments');
}

// The header and the first five data rows; refuses a file the import would refuse.
export async function previewCustomerCsv(text: string): Promise<CustomerCsvPreview> {
  return runCustomerCommand('customers.previewCsv', { text });
}

export const notUtf8Message = 'The file is not UTF-8 text. Save it as "CSV UTF-8" and choose it again.';

// The text of an import file. Spreadsheets also save in the system's code page, whose letters
// beyond ASCII would be stored garbled, so such a file is refused whole.
export async function customerCsvText(file: Blob): Promise<string> {
  const bytes = await file.arrayBuffer();
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error(notUtf8Message);
  }
}

// Rows per call of the core: few enough that the page draws and answers clicks between calls.
export const importBatchRows = 200;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export interface ImportOptions {
  onProgress?: (done: number, total: number) => void;
  signal?: AbortSignal; // stops the import after the batch that runs
}

// One customer per acceptable row, each its own write; the log names every refused row. The
// rows go to the core a batch at a time, and the page is free between batches.
export async function importCustomerCsv(text: string, options: ImportOptions = {}): Promise<CustomerImportResult> {
  const { header, rows } = runCustomerCommand('customers.readCsv', { text });
  const result: CustomerImportResult = { log: [], imported: 0, failed: 0 };
  for (let first = 0; first < rows.length && !options.signal?.aborted; first += importBatchRows) {
    const part = runCustomerCommand('customers.importCsvRows', {
      header,
      rows: rows.slice(first, first + importBatchRows),
      firstRow: first + 2, // the header is row 1
    });
    result.log.push(...part.log);
    result.imported += part.imported;
    result.failed += part.failed;
    options.onProgress?.(Math.min(first + importBatchRows, rows.length), rows.length);
    await nextTask();
  }
  return result;
}
