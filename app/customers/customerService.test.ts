import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import {
  createCustomer,
  customerCsvText,
  getAllCustomers,
  importBatchRows,
  importCustomerCsv,
  notUtf8Message,
  searchCustomers,
} from './customerService';
import { findOrCreateCustomer, getCustomerByPhone } from './loyaltyService';

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createFresh'));

describe('customer module', () => {
  it('registers at the register and finds the customer again', async () => {
    const created = await findOrCreateCustomer(' 9876543210 ', ' Asha ');
    expect(created).toMatchObject({ name: 'Asha', phone: '9876543210', segment: 'New', loyalty_tier: 'Bronze' });
    expect(await findOrCreateCustomer('9876543210', 'Other')).toEqual(created);
    expect(await getCustomerByPhone('9876543210')).toEqual(created);
    expect(await getCustomerByPhone('1111111111')).toBeUndefined();
    expect((await searchCustomers('asha')).map((c) => c.id)).toEqual([created.id]);
  });

  it("throws the core's refusals unchanged", async () => {
    await createCustomer({ name: 'Asha', phone: '9876543210' });
    await expect(createCustomer({ name: 'Ravi', phone: '9876543210' })).rejects.toThrow(/UNIQUE/);
    await expect(findOrCreateCustomer('9000000000', '  ')).rejects.toThrow(
      new Error('Customer name is required for new registration'),
    );
  });

  it('imports a file a batch at a time, telling its progress, until it is stopped', async () => {
    const total = importBatchRows * 2 + 50;
    const rows = Array.from({ length: total }, (_, i) => `Guest ${i},${9000000000 + i}`);
    const text = ['name,phone', ...rows].join('\n');
    const progress: [number, number][] = [];
    const result = await importCustomerCsv(text, { onProgress: (done, all) => progress.push([done, all]) });
    expect(progress).toEqual([
      [importBatchRows, total],
      [importBatchRows * 2, total],
      [total, total],
    ]);
    expect(result.imported).toBe(total);
    expect(result.log.map((entry) => entry.row)).toEqual(rows.map((_, i) => i + 2));

    runDatabaseCommand('db.createFresh');
    const stop = new AbortController();
    const stopped = await importCustomerCsv(text, { onProgress: () => stop.abort(), signal: stop.signal });
    expect(stopped).toMatchObject({ imported: importBatchRows, failed: 0 });
    expect(await getAllCustomers()).toHaveLength(importBatchRows);
  });

  it('reads an import file only as UTF-8', async () => {
    const windows1252 = new Uint8Array([
      ...new TextEncoder().encode('name,phone\nJos'),
      0xe9,
      ...new TextEncoder().encode(',9876543210'),
    ]);
    await expect(customerCsvText(new Blob([windows1252]))).rejects.toThrow(new Error(notUtf8Message));
    expect(await customerCsvText(new Blob(['\uFEFFname,phone\nJosé,9876543210']))).toBe('name,phone\nJosé,9876543210');
  });
});
