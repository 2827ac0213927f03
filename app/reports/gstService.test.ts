import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBill } from '../billing/billService';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { buildGstr1Json, buildGstr1JsonText, downloadCsv, downloadJson, gstFileNames } from './gstService';

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createNew'));
afterEach(() => vi.restoreAllMocks());

// What a download hands to the browser: the file's name, media type and bytes.
async function captureDownload(run: () => void): Promise<{ name: string; type: string; text: string }> {
  let blob: Blob | undefined;
  vi.spyOn(URL, 'createObjectURL').mockImplementation((data) => {
    blob = data as Blob;
    return 'blob:gst';
  });
  const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
  let name = '';
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    name = this.download;
    expect(this.isConnected).toBe(false);
  });
  run();
  expect(revoke).toHaveBeenCalledWith('blob:gst');
  return { name, type: blob!.type, text: await blob!.text() };
}

describe('gstService', () => {
  it("writes this month's document with the core's numbers", async () => {
    await createBill({
      lines: [{ product_id: 1, product_name: 'Soap', quantity: 1, mrp: 100, selling_price: 100, gst_rate: 18 }],
      paymentMode: 'CASH',
    });
    const now = new Date();
    const text = await buildGstr1JsonText(now.getMonth() + 1, now.getFullYear(), '29ABCDE1234F1Z5');
    // The core's text is what JavaScript itself would write for the same document.
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
    const document = await buildGstr1Json(now.getMonth() + 1, now.getFullYear(), '29ABCDE1234F1Z5');
    expect(document.b2cs).toEqual([{ typ: 'OE', pos: '29', txval: 100, rt: 18, iamt: 0, camt: 9, samt: 9 }]);
  });

  it('downloads files under their names without a byte-order mark', async () => {
    const csv = await captureDownload(() => downloadCsv('Bill No,Date\nBILL-00001,2024-02-01', 'GSTR1_02_2024.csv'));
    expect(csv).toEqual({
      name: 'GSTR1_02_2024.csv',
      type: 'text/csv;charset=utf-8;',
      text: 'Bill No,Date\nBILL-00001,2024-02-01',
    });
    const json = await captureDownload(() => downloadJson({ fp: '022024', b2cs: [], rt: 18 }, 'x.json'));
    expect(json).toEqual({
      name: 'x.json',
      type: 'application/json',
      text: '{\n  "fp": "022024",\n  "b2cs": [],\n  "rt": 18\n}',
    });
    expect(gstFileNames(3, 2025)).toEqual({
      reportJson: 'GSTR1_Report_3_2025.json',
      reportCsv: 'GSTR1_Report_3_2025.csv',
      hsnCsv: 'GSTR1_HSN_Report_3_2025.csv',
      compilerCsv: 'GSTR1_03_2025.csv',
      compilerJson: 'GSTR1_03_2025.json',
    });
  });
});
