// The screen while the owner owes a second-factor code: six digits from the pad only.
import { Shield } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { NumberPad } from './NumberPad';
import { SessionStore } from './SessionStore';
import { verifyTotp } from './totp';
import { getTotpSecret, isTotpEnrolled } from './users';
import { errorMessage } from '../frame/errorMessage';
import './staff.css';

export function TotpVerifyScreen() {
  const pending = useStore(SessionStore, (state) => state.pendingTotpUser);
  const [entry, setEntry] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  if (!pending) return null;
  const owner = pending;

  function addDigit(digit: string) {
    setEntry((current) => (current.length < 6 ? current + digit : current));
    setError('');
  }

  async function verify() {
    if (entry.length !== 6) {
      setError('Enter a 6-digit code');
      return;
    }
    const { completeTotpLogin } = SessionStore.getState();
    setBusy(true);
    try {
      // Disabled meanwhile: the PIN was enough.
      if (!(await isTotpEnrolled(owner.id))) {
        completeTotpLogin();
        return;
      }
      const secret = await getTotpSecret(owner.id);
      if (!secret) {
        setError('2FA not configured. Contact administrator.');
      } else if (await verifyTotp(secret, entry)) {
        completeTotpLogin();
        showToast('2FA verification successful', 'success');
      } else {
        setError('Invalid code. Try again.');
        setEntry('');
      }
    } catch (failure) {
      setError(`Verification failed: ${errorMessage(failure)}`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <main class="auth-screen totp-verify-screen">
      <div class="auth-mark">
        <Shield size={26} />
      </div>
      <h1 class="auth-title">Two-Factor Authentication</h1>
      <p class="auth-subtitle">Enter the 6-digit code from your authenticator app</p>
      <p class="auth-subtitle">User: {owner.username}</p>
      <div class="card auth-card">
        <div class="totp-boxes">
          {[0, 1, 2, 3, 4, 5].map((index) => (
            <span key={index} class={index < entry.length ? 'totp-box filled' : 'totp-box'}>
              {entry[index] ?? '_'}
            </span>
          ))}
        </div>
        {error && <div class="auth-error">{error}</div>}
        <NumberPad
          disabled={busy}
          onDigit={addDigit}
          left={{ label: 'CLEAR', onPress: () => setEntry((current) => current.slice(0, -1)), tone: 'danger' }}
          right={{ label: 'VERIFY', onPress: () => void verify() }}
        />
      </div>
      <button type="button" class="btn btn-ghost auth-cancel" onClick={() => SessionStore.getState().logout()}>
        Cancel &amp; Logout
      </button>
    </main>
  );
}
