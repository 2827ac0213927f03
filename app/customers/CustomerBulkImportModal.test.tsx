import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { type Toast, subscribeToToasts } from '../frame/toast';
import { CustomerBulkImportModal, sampleCustomersCsv } from './CustomerBulkImportModal';
import { getAllCustomers } from './customerService';

let root: HTMLElement;
let toasts: Toast[];
let unsubscribe: () => void;
const completed = vi.fn();

const settle = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 0))));
const find = <T extends Element = HTMLElement>(selector: string) => root.querySelector(selector) as T;
const texts = (selector: string) => [...root.querySelectorAll(selector)].map((cell) => cell.textContent?.trim());
const button = (label: string) =>
  [...root.querySelectorAll('button')].find((candidate) => candidate.textContent?.trim() === label)!;

async function choose(name: string, text: string) {
  const chooser = find<HTMLInputElement>('input[type="file"]');
  Object.defineProperty(chooser, 'files', {
    value: [new File([text], name, { type: 'text/csv' })],
    configurable: true,
  });
  await act(() => void chooser.dispatchEvent(new Event('change', { bubbles: true })));
  await settle();
}

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createFresh');
  completed.mockReset();
  toasts = [];
  unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
  root = document.createElement('div');
  document.body.append(root);
  act(() => render(<CustomerBulkImportModal onComplete={completed} onClose={() => {}} />, root));
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  unsubscribe();
});

describe('CustomerBulkImportModal', () => {
  it('names only the columns it stores', () => {
    expect(find('.customer-drop-area').textContent).toContain(
      'Required columns: name, phone — Optional: email, dob, anniversary',
    );
  });

  it.each([
    ['customers.CSV', sampleCustomersCsv, 'Only .csv files are accepted', 'idle'],
    ['one-line.csv', 'name,phone', 'Failed to parse CSV — check file structure', 'idle'],
    ['wrong.csv', 'fullname,mobile\nA,9876543210', 'Failed to parse CSV — check file structure', 'idle'],
  ])('refuses %s', async (name, text, message) => {
    await choose(name, text);
    expect(toasts.at(-1)).toMatchObject({ message, type: 'error' });
    expect(find('.customer-drop-area')).not.toBeNull();
  });

  it('previews the sample, imports it, stores only its known columns and logs a second run', async () => {
    await choose('sample_customers.csv', sampleCustomersCsv);
    expect(texts('.customer-preview-table th')).toEqual([
      'name',
      'phone',
      'email',
      'city',
      'address',
      'tier',
      'points',
      'segment',
    ]);
    expect(texts('.customer-preview-table tbody tr:first-child td')).toEqual([
      'Anita Rao',
      '9876543210',
      'anita.rao@example.in',
      'Delhi',
      '123 Main St',
      'Bronze',
      '0',
      'New',
    ]);
    expect(find('.customer-import-file').textContent).toContain(
      `${(new Blob([sampleCustomersCsv]).size / 1024).toFixed(1)} KB`,
    );

    await act(() => button('Start Import').click());
    await settle();
    expect(texts('.customer-log-entry')).toEqual([
      'Row 2: "Anita Rao" imported successfully',
      'Row 3: "Vikram Shah" imported successfully',
    ]);
    expect(texts('.customer-import-count .stat-value')).toEqual(['2', '0']);
    expect(toasts.at(-1)).toMatchObject({ message: 'Imported 2 customers', type: 'success' });
    expect(completed).toHaveBeenCalledTimes(1);
    expect(button('Close')).toBeDefined();
    expect(await getAllCustomers()).toMatchObject([
      { name: 'Anita Rao', city: '', address: '', loyalty_tier: 'Bronze', loyalty_points: 0, segment: 'New' },
      { name: 'Vikram Shah', city: '', loyalty_tier: 'Bronze', loyalty_points: 0 },
    ]);
  });

  it('reports a partial import in its toast, and none when nothing was imported', async () => {
    await choose('dup.csv', 'name,phone\nAsha,9876543210\nAsha again,9876543210');
    await act(() => button('Start Import').click());
    await settle();
    expect(toasts.at(-1)).toMatchObject({ message: 'Imported 1 customer, 1 failed', type: 'success' });
    expect(find('.customer-import-count.failed').textContent).toContain('1');

    act(() => render(null, root));
    toasts = [];
    act(() => render(<CustomerBulkImportModal onComplete={completed} onClose={() => {}} />, root));
    await choose('dup.csv', 'name,phone\nAsha,9876543210');
    await act(() => button('Start Import').click());
    await settle();
    expect(texts('.customer-log-entry')).toEqual(['Row 2: Failed — phone "9876543210" already exists']);
    expect(toasts).toEqual([]);
    expect(completed).toHaveBeenCalledTimes(1);
  });
});
