// The whole-database operations of the Data Management card: the sales history export, the
// removal of the business data, the factory reset and the demonstration store.
import { getAllSalesData } from '../billing/billService';
import { imageDbName } from '../catalogue/productImageService';
import { saveDatabase } from '../database/persistence';
import { CurrencyStore, convertForDisplay, currencyReportHeader } from '../frame/CurrencyStore';
import { downloadFile } from '../frame/downloadFile';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { asIs, csvText } from '../frame/csvText';
import { dateOfStored, localDayText, localStampText } from '../frame/localTime';
import { SessionStore } from '../staff/SessionStore';
import { listUsers } from '../staff/users';
import { runSettingsCommand, type DemoStoreSummary } from './commands';

const signedInUserId = () => SessionStore.getState().user?.id ?? 0;

// The core refuses anyone but a signed-in administrator.
export async function removeAllBusinessData(): Promise<void> {
  runSettingsCommand('maintenance.removeAllBusinessData', { userId: signedInUserId() });
  await saveDatabase();
}

function deletePictureDatabase(): Promise<void> {
  return new Promise((resolve) => {
    const request = indexedDB.deleteDatabase(imageDbName);
    request.onsuccess = request.onerror = request.onblocked = () => resolve();
  });
}

// Said once the page has started again: which default users came back without a PIN.
export const AFTER_RESET_NOTICE_KEY = 'tillwick_after_reset_notice';

export function pinlessUsersNotice(usernames: readonly string[]): string {
  return `${usernames.join(', ')} came back without a PIN, as another user has the initial one. Give ${
    usernames.length === 1 ? 'it' : 'each'
  } a PIN under Settings, User & Role Management.`;
}

// Said at a start that follows no reset: which default users wait for a PIN (the start's seeding
// brought them back without one, as another user has their initial PIN), if any.
export async function waitingForPinNotice(): Promise<string | undefined> {
  const waiting = (await listUsers()).filter((user) => user.needs_pin === 1).map((user) => user.username);
  return waiting.length > 0 ? pinlessUsersNotice(waiting) : undefined;
}

// The core refuses anyone but the signed-in owner; the pictures go with the products.
export async function factoryReset(reload = () => window.location.reload()): Promise<void> {
  const withoutPin = runSettingsCommand('maintenance.factoryReset', { userId: signedInUserId() });
  if (withoutPin.length > 0) sessionStorage.setItem(AFTER_RESET_NOTICE_KEY, pinlessUsersNotice(withoutPin));
  await saveDatabase();
  await deletePictureDatabase();
  reload();
}

// The generation begins with the wipe: the core refuses it to anyone but an administrator.
export async function populateDemoData(): Promise<DemoStoreSummary> {
  const summary = runSettingsCommand('demo.generate', { userId: signedInUserId() });
  await saveDatabase();
  return summary;
}

export async function buildSalesHistoryCsv(): Promise<string | null> {
  const bills = await getAllSalesData();
  if (bills.length === 0) return null;
  const { enabled, decimalPlaces } = CurrencyStore.getState();
  const header = enabled ? currencyReportHeader().map((line) => [`# ${line}`]) : [];
  const money = (amount: number) => asIs(convertForDisplay(amount).toFixed(enabled ? decimalPlaces : 2));
  const rows = bills.map((bill) => {
    // The date as spreadsheets read it in every locale, and the time beside it.
    const [day, time] = localStampText(dateOfStored(bill.created_at)).split(' ');
    return [
      bill.bill_number,
      day,
      time,
      bill.salesman_name ?? '',
      asIs(String(bill.total_items ?? 0)),
      money(bill.gross_amount),
      money(bill.gst_amount),
      money(bill.total_discount),
      money(bill.net_amount),
      bill.status,
    ];
  });
  const columns = ['Bill #', 'Date', 'Time', 'Salesman', 'Items', 'Subtotal', 'Tax', 'Discount', 'Net Total', 'Status'];
  return csvText([...header, columns, ...rows], { quoteAsIs: true });
}

export async function exportSalesHistory(): Promise<void> {
  try {
    const text = await buildSalesHistoryCsv();
    if (text === null) {
      showToast('No data to export', 'info');
      return;
    }
    downloadFile(['\uFEFF', text], `Tillwick_Sales_${localDayText(new Date())}.csv`, 'text/csv;charset=utf-8;');
    showToast('Sales data exported as CSV/Excel', 'success');
  } catch (error) {
    showToast(`Export failed: ${errorMessage(error)}`, 'error');
  }
}
