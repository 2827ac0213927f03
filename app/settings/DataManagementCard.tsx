// The settings screen's Data Management card: export, demonstration store, removal and reset.
import { Database, Download, Sparkles, Trash2 } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { promptAdmin } from '../staff/SessionStore';
import { exportSalesHistory, factoryReset, populateDemoData, removeAllBusinessData } from './dataMaintenance';

const removalQuestion = [
  'Remove All Demo Data?',
  '',
  'This action will permanently delete:',
  ...[
    'Products',
    'Bills',
    'Customers',
    'Expenses',
    'Salesmen',
    'Reports',
    'GST Records',
    'Loyalty Data',
    'Dead Stock Records',
    'Dashboard Analytics',
    'Generated Demo Data',
  ].map((word) => `• ${word}`),
  '',
  'This action cannot be undone.',
].join('\n');

const resetQuestion = [
  '⚠️ FACTORY RESET',
  '',
  'This will permanently delete ALL data including bills, products, customers, and expenses. Default users and settings will be restored.',
  '',
  'This action CANNOT be undone. Continue?',
].join('\n');

const demoQuestion =
  'This will replace all current business data (products, bills, customers, salesmen, expenses) with a freshly generated demo store. Continue?';

const reloadSoon = () => setTimeout(() => window.location.reload(), 1000);

export function DataManagementCard({ isOwner }: { isOwner: boolean }) {
  const [populating, setPopulating] = useState(false);
  const [deleting, setDeleting] = useState(false);

  async function populate() {
    if (!(await confirmDialog(demoQuestion, 'Populate Demo Data'))) return;
    setPopulating(true);
    // Let the button paint its busy text before the generation holds the page.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    try {
      const summary = await populateDemoData();
      showToast(
        `Demo data generated: ${summary.products} products, ${summary.customers} customers, ${summary.bills} bills!`,
        'success',
      );
      reloadSoon();
    } catch (error) {
      console.error('Populate Demo failed:', error);
      showToast(errorMessage(error), 'error');
      setPopulating(false);
    }
  }

  async function removeAll() {
    if (!(await confirmDialog(removalQuestion, 'Remove All Data'))) return;
    setDeleting(true);
    try {
      await removeAllBusinessData();
      showToast('All business data removed. Restoring a clean app…', 'success');
      reloadSoon();
    } catch (error) {
      console.error('Remove All Data failed:', error);
      showToast(errorMessage(error), 'error');
      setDeleting(false);
    }
  }

  async function reset() {
    if (!(await confirmDialog(resetQuestion, 'Factory Reset'))) return;
    if (!(await promptAdmin())) {
      showToast('Factory reset cancelled', 'info');
      return;
    }
    try {
      await factoryReset();
    } catch (error) {
      showToast(`Reset failed: ${errorMessage(error)}`, 'error');
    }
  }

  return (
    <section class="glass-card card-lg settings-card">
      <h3 class="settings-card-heading">
        <Database size={16} /> Data Management
      </h3>
      <div class="settings-stack">
        <button class="btn btn-primary settings-wide-button" onClick={() => void exportSalesHistory()}>
          <Download size={16} /> Export Sales History (Excel/CSV)
        </button>
        <div class="settings-box settings-box-purple">
          <h4>
            <Sparkles size={14} /> Populator
          </h4>
          <p>
            Generate a full interconnected demo store — products, suppliers, salesmen, customers, 90 days of bills,
            expenses and loyalty history. Clears existing business data first.
          </p>
          <button class="btn btn-primary" disabled={populating} onClick={() => void populate()}>
            {populating ? 'Populating...' : 'Populate Demo'}
          </button>
        </div>
        <div class="settings-box settings-box-red">
          <h4>
            <Trash2 size={14} /> Data Cleanup
          </h4>
          <p>Permanently remove all business data. The Owner and Admin accounts and the settings stay untouched.</p>
          <button class="btn btn-danger" disabled={deleting} onClick={() => void removeAll()}>
            <Trash2 size={14} /> {deleting ? 'Deleting...' : 'Remove All Data'}
          </button>
        </div>
        {isOwner && (
          <div class="settings-box settings-box-red">
            <h4>
              <Trash2 size={14} /> Factory Reset
            </h4>
            <p>Delete all data and restore app to factory defaults. Users and settings are preserved.</p>
            <button class="btn btn-danger" onClick={() => void reset()}>
              <Trash2 size={14} /> Reset to Factory
            </button>
          </div>
        )}
      </div>
    </section>
  );
}
