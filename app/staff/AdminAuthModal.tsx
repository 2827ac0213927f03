// The supervisor dialog: answers every supervisor request, at once for an administrator, and
// otherwise after the PIN of an administrator or the owner, entered on its pad. Escape does not
// close it; its close button and a click beside it answer no.
import { Lock, X } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import { NumberPad } from './NumberPad';
import { PinDots } from './PinDots';
import { SessionStore, requireAdminAuthEvent, resolveAdminPrompt } from './SessionStore';
import { findUserByPin, isAdministrator } from './users';
import { errorMessage } from '../frame/errorMessage';
import './staff.css';

export function AdminAuthModal() {
  const [open, setOpen] = useState(false);
  const [entry, setEntry] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  // No key at all while it asks, wherever it was aimed: Tab would bring a pad button the focus,
  // and then Enter, Space or a scan's Enter would press it. Taken before anything else sees it.
  useEffect(() => {
    if (!open) return;
    const swallow = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    const kinds = ['keydown', 'keypress', 'keyup'] as const;
    for (const kind of kinds) window.addEventListener(kind, swallow, true);
    return () => kinds.forEach((kind) => window.removeEventListener(kind, swallow, true));
  }, [open]);

  useEffect(() => {
    const onRequest = () => {
      if (isAdministrator(SessionStore.getState().user)) {
        resolveAdminPrompt(true);
        return;
      }
      setEntry('');
      setError('');
      setOpen(true);
    };
    window.addEventListener(requireAdminAuthEvent, onRequest);
    return () => window.removeEventListener(requireAdminAuthEvent, onRequest);
  }, []);

  if (!open) return null;

  function addDigit(digit: string) {
    setEntry((current) => (current.length < 4 ? current + digit : current));
    setError('');
  }

  async function verify() {
    if (!entry) return;
    setBusy(true);
    try {
      if (isAdministrator(await findUserByPin(entry))) {
        setOpen(false);
        resolveAdminPrompt(true);
      } else {
        setError('Invalid Admin PIN');
        setEntry('');
      }
    } catch (failure) {
      // The request stays open: another try, or closing the dialog, still answers it.
      setError(`Verification failed: ${errorMessage(failure)}`);
    } finally {
      setBusy(false);
    }
  }

  function close() {
    setOpen(false);
    resolveAdminPrompt(false);
  }

  // The box keeps the focus, even after a click on the pad, and takes no key: the PIN is entered
  // by clicks alone, and keys typed meanwhile reach nothing behind.
  return (
    <Dialog label="Authorization Required" class="admin-auth" initialFocus="box" onOverlayClick={close}>
      <div onMouseDown={(event) => event.preventDefault()}>
        <div class="admin-auth-header">
          <div class="auth-mark">
            <Lock size={18} />
          </div>
          <div>
            <div class="admin-auth-title">Authorization Required</div>
            <div class="admin-auth-caption">Supervisor PIN Required</div>
          </div>
          <button type="button" class="btn btn-ghost btn-icon" aria-label="Close" onClick={close}>
            <X size={16} />
          </button>
        </div>
        <PinDots count={entry.length} small />
        {error && <div class="auth-error">{error}</div>}
        <NumberPad
          disabled={busy}
          onDigit={addDigit}
          left={{ label: 'DEL', onPress: () => setEntry((current) => current.slice(0, -1)), tone: 'muted' }}
          right={{ label: 'VERIFY', onPress: () => void verify() }}
        />
      </div>
    </Dialog>
  );
}
