import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { settle, shownToasts, testScreen } from '../testScreen';
import { CustomerBulkImportModal, sampleCustomersCsv } from './CustomerBulkImportModal';
import { getAllCustomers } from './customerService';
import { eventually } from '../testWaits';

const { root, find, texts, button } = testScreen();
const toasts = shownToasts();

const completed = vi.fn();

async function choose(name: string, content: BlobPart) {
  const chooser = find<HTMLInputElement>('input[type="file"]');
  Object.defineProperty(chooser, 'files', {
    value: [new File([content], name, { type: 'text/csv' })],
    configurable: true,
  });
  await act(() => void chooser.dispatchEvent(new Event('change', { bubbles: true })));
  await settle();
}

// Starts the import and waits for its end: it runs a batch of rows at a time.
async function startImport() {
  await act(() => button('Start Import').click());
  await eventually(async () => {
    await settle();
    expect(button('Close')).toBeDefined();
  });
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createFresh');
  completed.mockReset();
  act(() => render(<CustomerBulkImportModal onComplete={completed} onClose={() => {}} />, root));
});

describe('CustomerBulkImportModal', () => {
  it('names only the columns it stores', () => {
    expect(find('.customer-drop-area').textContent).toContain(
      'Required columns: name, phone — Optional: email, dob, anniversary',
    );
  });

  const windows1252 = new Uint8Array([...new TextEncoder().encode('name,phone\nJos'), 0xe9, 0x2c, 0x39, 0x38]);
  it.each([
    ['customers.CSV', sampleCustomersCsv, 'Only .csv files are accepted'],
    ['one-line.csv', 'name,phone', 'CSV must have a header row and at least one data row'],
    ['wrong.csv', 'fullname,mobile\nA,9876543210', 'CSV must contain "name" and "phone" columns'],
    [
      'unclosed.csv',
      'name,phone\nAsha,9876543210\n"Ravi Kumar, 9123456780',
      'CSV row 3 has a quoted cell that is never closed',
    ],
    [
      'stray.csv',
      'name,phone\n"Om,9800000040\nEshan,9800000042\nRaj",98',
      'CSV row 2 has its name over two lines; check its quotes',
    ],
    ['windows-1252.csv', windows1252, 'The file is not UTF-8 text. Save it as "CSV UTF-8" and choose it again.'],
  ])('refuses %s', async (name, content, message) => {
    await choose(name, content);
    expect(toasts.at(-1)).toMatchObject({ message, type: 'error' });
    expect(find('.customer-drop-area')).not.toBeNull();
    expect(await getAllCustomers()).toEqual([]);
  });

  it('previews the sample, imports it and stores every column it has', async () => {
    await choose('sample_customers.csv', sampleCustomersCsv);
    expect(texts('.customer-preview-table th')).toEqual(['name', 'phone', 'email', 'dob', 'anniversary']);
    expect(texts('.customer-preview-table tbody tr:first-child td')).toEqual([
      'Anita Rao',
      '9876543210',
      'anita.rao@example.in',
      '1990-05-14',
      '',
    ]);
    expect(find('.customer-import-file').textContent).toContain(
      `${(new Blob([sampleCustomersCsv]).size / 1024).toFixed(1)} KB`,
    );

    await startImport();
    expect(texts('.customer-log-entry')).toEqual([
      'Row 2: "Anita Rao" imported successfully',
      'Row 3: "Vikram Shah" imported successfully',
    ]);
    expect(texts('.customer-import-count .stat-value')).toEqual(['2', '0']);
    expect(toasts.at(-1)).toMatchObject({ message: 'Imported 2 customers', type: 'success' });
    expect(completed).toHaveBeenCalledTimes(1);
    expect(button('Close')).toBeDefined();
    // What the sample says is what is stored; nothing in it is dropped.
    const stored = (await getAllCustomers()).map(({ name, phone, email, dob, anniversary }) =>
      [name, phone, email, dob, anniversary].join(','),
    );
    expect(stored).toEqual(sampleCustomersCsv.split('\n').slice(1));
  });

  it('reports a partial import in its toast, and none when nothing was imported', async () => {
    await choose('dup.csv', 'name,phone\nAsha,9876543210\nAsha again,9876543210');
    await startImport();
    expect(toasts.at(-1)).toMatchObject({ message: 'Imported 1 customer, 1 failed', type: 'success' });
    expect(find('.customer-import-count.failed').textContent).toContain('1');

    act(() => render(null, root));
    toasts.length = 0;
    act(() => render(<CustomerBulkImportModal onComplete={completed} onClose={() => {}} />, root));
    await choose('dup.csv', 'name,phone\nAsha,9876543210');
    await startImport();
    expect(texts('.customer-log-entry')).toEqual(['Row 2: Failed — phone "9876543210" already exists']);
    expect(toasts).toEqual([]);
    expect(completed).toHaveBeenCalledTimes(1);
  });
});
