// The one way on from a refused store: a new, empty store in its place, chosen deliberately.
// Nobody can sign in to a store that is not open, so the question names where the refused one
// is kept; the new store's bills number on from the refused ones'.
import { useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { runDatabaseCommand } from './commands';
import { startNewStore, type StoreRefused } from './persistence';
import { DATABASE_FILE } from './storedCopies';

export function newStoreQuestion(refused: StoreRefused, lastBillId: number): string {
  const kept = refused.refused.map(({ copy, keptAs }) =>
    copy.name === 'file'
      ? `the file is renamed beside itself (${DATABASE_FILE}.refused-<date>-<time>)${keptAs ? ` and kept in IndexedDB as ${keptAs}` : ''}`
      : keptAs
        ? `the ${copy.name} copy is kept in IndexedDB as ${keptAs}`
        : `the ${copy.name} copy could not be kept aside and is not written over`,
  );
  const numbering =
    lastBillId > 0 ? ` Its bills are numbered on from BILL-${String(lastBillId + 1).padStart(5, '0')}.` : '';
  return `Start a new, empty store? The refused store is not opened: ${kept.join('; ')}.${numbering}`;
}

export function StoreRefusedChoice({ refused, onStarted }: { refused: StoreRefused; onStarted: () => void }) {
  const [busy, setBusy] = useState(false);
  async function choose() {
    setBusy(true);
    try {
      const question = newStoreQuestion(refused, runDatabaseCommand('db.refusedBillCounter'));
      if (!(await confirmDialog(question, 'Start a new store'))) return;
      const keptFile = await startNewStore(refused);
      onStarted();
      showToast(
        keptFile ? `A new store was started; the refused one is kept as ${keptFile}.` : 'A new store was started.',
        'info',
      );
    } catch (error) {
      showToast(`The new store was not started: ${errorMessage(error)}`, 'error');
    } finally {
      setBusy(false);
    }
  }
  return (
    <button class="btn btn-primary store-unreadable-choice" disabled={busy} onClick={() => void choose()}>
      Start a new store
    </button>
  );
}
