// The owner's second factor: enrolment with a QR picture and a confirming code, and disabling.
import { Check, Key, Shield, ShieldCheck, Smartphone } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { SessionStore } from './SessionStore';
import { buildOtpauthUri, generateTotpSecret, qrCodeDataUrl, verifyTotp } from './totp';
import { isTotpEnrolled, markTotpEnrolled, saveTotpSecret } from './users';
import { errorMessage } from '../frame/errorMessage';
import './staff.css';

export function TwoFactorSection() {
  const user = useStore(SessionStore, (state) => state.user);
  const [enrolled, setEnrolled] = useState(false);
  const [settingUp, setSettingUp] = useState(false);
  const [secret, setSecret] = useState('');
  const [qrDataUrl, setQrDataUrl] = useState('');
  const [code, setCode] = useState('');
  const [verifying, setVerifying] = useState(false);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!user) return;
    setLoading(true);
    isTotpEnrolled(user.id)
      .then(setEnrolled)
      .catch((error: unknown) => console.error('[2FA] Could not read the enrolment:', error))
      .finally(() => setLoading(false));
  }, [user]);

  if (!user || user.role !== 'SUPERADMIN' || loading) return null;
  const owner = user;

  async function setUp() {
    try {
      const fresh = generateTotpSecret();
      setQrDataUrl(await qrCodeDataUrl(buildOtpauthUri(owner.username, fresh)));
      await saveTotpSecret(owner.id, fresh);
      setSecret(fresh);
      setCode('');
      setSettingUp(true);
    } catch (error) {
      console.error('[2FA] Set-up failed:', error);
    }
  }

  async function confirm() {
    if (!secret || code.length !== 6) return;
    setVerifying(true);
    try {
      if (await verifyTotp(secret, code)) {
        await markTotpEnrolled(owner.id);
        setEnrolled(true);
        setSettingUp(false);
        setSecret('');
        setQrDataUrl('');
        setCode('');
        showToast('2FA enabled successfully', 'success');
      } else {
        showToast('Invalid code. Try again.', 'error');
        setCode('');
      }
    } catch (error) {
      showToast(`Verification failed: ${errorMessage(error)}`, 'error');
    } finally {
      setVerifying(false);
    }
  }

  async function disable() {
    if (!(await confirmDialog('Disable 2FA? This reduces account security.', 'Disable 2FA'))) return;
    try {
      await saveTotpSecret(owner.id, '');
      await markTotpEnrolled(owner.id, false);
      setEnrolled(false);
      showToast('2FA disabled', 'info');
    } catch (error) {
      console.error('[2FA] Disabling failed:', error);
    }
  }

  let view;
  if (enrolled) {
    view = (
      <>
        <div class="two-factor-box active">
          <ShieldCheck size={22} />
          <div>
            <div class="two-factor-box-title">2FA is Active</div>
            <div>Your account is secured with two-factor authentication</div>
          </div>
        </div>
        <button type="button" class="btn btn-sm btn-danger-outline" onClick={() => void disable()}>
          Disable 2FA
        </button>
      </>
    );
  } else if (settingUp) {
    view = (
      <div class="two-factor-setup">
        <div>Scan this QR code with your authenticator app</div>
        <div class="qr-frame">
          <img src={qrDataUrl} alt="2FA QR Code" width={256} height={256} />
        </div>
        <div>
          Or manually enter: <code class="secret-text">{secret}</code>
        </div>
        <label class="input-group">
          <span class="input-label">Verify code from authenticator app</span>
          <input
            class="input code-input"
            inputMode="numeric"
            placeholder="000000"
            value={code}
            // No length limit on the field itself: "123 456" pasted as an app shows it would be
            // cut before its blank was taken out.
            onKeyDown={(event) => {
              if (event.key === 'Enter') void confirm();
            }}
            onInput={(event) => {
              const digits = event.currentTarget.value.replace(/\D/g, '').slice(0, 6);
              event.currentTarget.value = digits;
              setCode(digits);
            }}
          />
        </label>
        <button
          type="button"
          class="btn btn-primary btn-block"
          disabled={code.length !== 6 || verifying}
          onClick={() => void confirm()}
        >
          <Check size={16} />
          {verifying ? 'Verifying...' : 'Confirm & Enable 2FA'}
        </button>
      </div>
    );
  } else {
    view = (
      <>
        <div class="two-factor-box">
          <Smartphone size={22} />
          <div>
            <div class="two-factor-box-title">Set up Two-Factor Authentication</div>
            <div class="two-factor-box-text">
              Add an extra layer of security. Use Google Authenticator, Authy, or any TOTP-compatible app.
            </div>
          </div>
        </div>
        <button type="button" class="btn btn-primary" onClick={() => void setUp()}>
          <Key size={16} /> Set up 2FA
        </button>
      </>
    );
  }

  return (
    <section class="glass-card card-lg owner-section two-factor-section">
      <h2 class="owner-section-title">
        <Shield size={16} /> Security &amp; Two-Factor Authentication
      </h2>
      {view}
    </section>
  );
}
