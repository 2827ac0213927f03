// The texts of the reports screen's exports and of the audit log, written from the core's rows.
// Amounts in rupees with two decimals, whatever the display currency.
import { asIs, csvText } from '../frame/csvText';
import type { GstPeriodSummary } from '../billing/billService';
import type { BillAuditResult, Gstr1InvoiceRow } from './commands';
import { splitGst } from '../core/gstHalves';
import { dateOfStored, indianDateText, localDayText, localMinuteText } from '../frame/localTime';

const money = (amount: number) => asIs(amount.toFixed(2));
const zero = asIs('0.00');

export function buildGstr1InvoiceCsv(rows: Gstr1InvoiceRow[]): string {
  const header = [
    'Invoice Number',
    'Invoice Date',
    'POS (State)',
    'Reverse Charge',
    'Taxable Value (INR)',
    'GST Rate (%)',
    'CGST Amount (INR)',
    'SGST Amount (INR)',
    'IGST Amount (INR)',
    'Total Tax (INR)',
    'Invoice Value (INR)',
  ];
  const lines = rows.map((row) => [
    row.bill_number,
    indianDateText(dateOfStored(row.created_at)),
    'Local State',
    'N',
    money(row.taxable),
    asIs(String(row.gst_rate)),
    money(row.cgst),
    money(row.sgst),
    zero,
    money(row.total_tax),
    money(row.invoice_value),
  ]);
  return csvText([header, ...lines], { quoteAsIs: true });
}

// The loaded summary's rate rows: lines taxed above 0 % are row (a), those at 0 % row (c). credit
// is the input tax estimated from expenses.
export function buildGstr3bCsv(
  start: string,
  end: string,
  summary: Pick<GstPeriodSummary, 'breakdown'>,
  credit: number,
): string {
  const taxed = summary.breakdown.filter((row) => row.gst_rate > 0);
  const nilRated = summary.breakdown.filter((row) => !(row.gst_rate > 0));
  const sum = (rows: typeof taxed, key: 'taxable' | 'gst') => rows.reduce((total, row) => total + row[key], 0);
  const tax = splitGst(sum(taxed, 'gst'));
  const credits = splitGst(credit);
  const [cgst, sgst] = [money(tax.cgst), money(tax.sgst)];
  const [cgstCredit, sgstCredit] = [money(credits.cgst), money(credits.sgst)];
  const payable = (half: 'cgst' | 'sgst') => money(Math.max(0, tax[half] - credits[half]));
  const nil = [zero, zero, zero];
  return csvText(
    [
      ['GSTR-3B Return Summary', `Period: ${start} to ${end}`],
      [],
      ['3.1 Details of Outward supplies and inward supplies liable to reverse charge'],
      [
        'Nature of Supplies',
        'Total Taxable Value (INR)',
        'Integrated Tax (INR)',
        'Central Tax (INR)',
        'State/UT Tax (INR)',
      ],
      [
        '(a) Outward taxable supplies (other than zero rated, nil rated and exempted)',
        money(sum(taxed, 'taxable')),
        zero,
        cgst,
        sgst,
      ],
      ['(b) Outward taxable supplies (zero rated)', zero, ...nil],
      ['(c) Other outward supplies (Nil rated, exempted)', money(sum(nilRated, 'taxable')), ...nil],
      [],
      ['4. Eligible Input Tax Credit (ITC) - Inward Supplies'],
      ['Details of ITC', 'Integrated Tax (INR)', 'Central Tax (INR)', 'State/UT Tax (INR)'],
      ['(A) (1) Import of Goods / Services', ...nil],
      ['(A) (3) Inward supplies liable to reverse charge', ...nil],
      ['(A) (5) All Other ITC (From store purchases & utilities)', zero, cgstCredit, sgstCredit],
      ['Total Eligible Input Tax Credit', zero, cgstCredit, sgstCredit],
      [],
      ['5. Summary tax payable (Outward tax - Inward ITC credit)'],
      ['CGST Tax Net Payable', payable('cgst')],
      ['SGST Tax Net Payable', payable('sgst')],
    ],
    { quoteAsIs: true },
  );
}

export function buildBillAuditCsv(result: BillAuditResult): string {
  return csvText([
    ['Bill No', 'Flag', 'Severity', 'Detail', 'Date'].map(asIs),
    ...result.flaggedBills.map((flag) => {
      const created = dateOfStored(flag.created_at);
      return [
        flag.bill_number,
        flag.flag_type,
        flag.severity,
        flag.detail,
        `${localDayText(created)} ${localMinuteText(created)}`,
      ];
    }),
  ]);
}
