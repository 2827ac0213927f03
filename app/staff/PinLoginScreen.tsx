// The screen while nobody is signed in: a four-digit PIN from the pad or the keyboard.
import { Lock } from 'lucide-preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { showToast } from '../frame/toast';
import { NumberPad } from './NumberPad';
import { PinDots } from './PinDots';
import { SessionStore } from './SessionStore';
import './staff.css';

export function PinLoginScreen() {
  const [entry, showEntry] = useState('');
  const [busy, setBusy] = useState(false);
  // Read and written at once, before the next render: keys typed quickly all count, and two
  // quick Enter presses send one sign-in.
  const typed = useRef('');
  const checking = useRef(false);

  const setEntry = (next: string) => {
    typed.current = next;
    showEntry(next);
  };
  const addDigit = (digit: string) => {
    if (typed.current.length < 4) setEntry(typed.current + digit);
  };
  const removeDigit = () => setEntry(typed.current.slice(0, -1));

  async function signIn() {
    if (!typed.current || checking.current) return;
    checking.current = true;
    setBusy(true);
    try {
      const result = await SessionStore.getState().login(typed.current);
      console.info('[Login] Result:', result);
      if (result === 'TOTP_REQUIRED') {
        showToast('PIN accepted. Enter your 2FA code.', 'info');
      } else if (result === false) {
        showToast('Invalid PIN', 'error');
        setEntry('');
      }
    } catch (error) {
      console.error('[Login] Error during login:', error);
      showToast('Login failed. Check console for details.', 'error');
    } finally {
      checking.current = false;
      setBusy(false);
    }
  }

  // The keys count wherever the focus is, and not at all while a sign-in is checked; from the
  // moment the screen shows, so that no key typed at once is lost.
  useLayoutEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (checking.current) return;
      if (/^[0-9]$/.test(event.key)) addDigit(event.key);
      else if (event.key === 'Backspace') removeDigit();
      else if (event.key === 'Escape') setEntry('');
      else if (event.key === 'Enter') void signIn();
      else return;
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <main class="auth-screen pin-login-screen">
      <div class="auth-mark">
        <Lock size={26} />
      </div>
      <h1 class="auth-title">Tillwick Enterprise</h1>
      <p class="auth-subtitle">Secure Authentication Portal</p>
      <div class="card auth-card">
        <PinDots count={entry.length} />
        <NumberPad
          disabled={busy}
          onDigit={addDigit}
          left={{ label: 'CLEAR', onPress: removeDigit, tone: 'danger' }}
          right={{ label: 'SIGN IN', onPress: () => void signIn() }}
        />
      </div>
    </main>
  );
}
