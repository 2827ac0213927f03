// The settings screen: the store's configuration in one form written by "Save Changes", the
// at-once controls (currency, theme, scanner mode) and the hosted owner, coupon and data sections.
import { Bot, Clock, Cpu, Gift, Keyboard, Palette, Printer, Save, Store, Upload } from 'lucide-preact';
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { CouponManagementSection } from '../customers/CouponManagementSection';
import { getLoyaltyConfig } from '../customers/loyaltyService';
import { SettingsStore } from '../database/SettingsStore';
import { NumberField } from '../frame/NumberField';
import { plainNumberText } from '../frame/numberText';
import { StoreLogo } from '../frame/StoreLogo';
import { ThemeStore, type ThemeId, themeOptions } from '../frame/ThemeStore';
import { logoVariantOptions } from '../frame/logoVariants';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useStore } from '../frame/useStore';
import { SessionStore } from '../staff/SessionStore';
import { TwoFactorSection } from '../staff/TwoFactorSection';
import { UserRoleManagementSection } from '../staff/UserRoleManagementSection';
import { CurrencyCard } from './CurrencyCard';
import { DataManagementCard } from './DataManagementCard';
import { Switch } from './Switch';
import { type SettingsForm, saveSettings, storedSettingsForm } from './settingsForm';
import './settings.css';

const brand = 'HVQ';
const shortcuts = [
  ['Go to Billing', 'Ctrl + B'],
  ['Go to Inventory', 'Ctrl + I'],
  ['Go to Reports', 'Ctrl + R'],
  ['Go to Dashboard', 'Ctrl + D'],
  ['Save Bill', 'Ctrl + S'],
  ['Focus Search', 'Ctrl + F'],
] as const;
const scannerModes = ['Wedge', 'Serial', 'Manual'] as const;

const withoutBrand = (name: string) => name.replace(/^hvq\s*/i, '');
const valueOf = (event: Event) => (event.currentTarget as HTMLInputElement).value;

async function storedLoyaltyForm(): Promise<Record<string, string>> {
  const config = await getLoyaltyConfig();
  return Object.fromEntries(Object.entries(config).map(([key, value]) => [key, String(value)]));
}

function Card({ icon, title, children }: { icon: ComponentChildren; title: string; children: ComponentChildren }) {
  return (
    <section class="glass-card card-lg settings-card">
      <h3 class="settings-card-heading">
        {icon} {title}
      </h3>
      {children}
    </section>
  );
}

function Field({ label, children }: { label: string; children: ComponentChildren }) {
  return (
    <label class="input-group">
      <span class="input-label">{label}</span>
      {children}
    </label>
  );
}

export function SettingsPage() {
  const isOwner = useStore(SessionStore, (state) => state.user?.role === 'SUPERADMIN');
  const theme = useStore(ThemeStore, (state) => state.theme);
  const scannerMode = useStore(SettingsStore, (state) => state.get('scanner_mode'));
  const [form, setForm] = useState<SettingsForm>(storedSettingsForm);
  const [loyalty, setLoyalty] = useState<Record<string, string>>({});
  const [, setTick] = useState(0);
  const saving = useRef(false);
  const logoInput = useRef<HTMLInputElement>(null);

  // The form follows the stored values whenever any setting changes, except while a save runs:
  // its failed keys keep what was typed until it has ended.
  useEffect(() => {
    const refill = () => {
      setForm(storedSettingsForm());
      void storedLoyaltyForm().then(setLoyalty, () => undefined);
    };
    refill();
    const unsubscribe = SettingsStore.subscribe((state, previous) => {
      if (!saving.current && state.settings !== previous.settings) refill();
    });
    const redraw = setInterval(() => setTick((tick) => tick + 1), 30_000);
    return () => {
      unsubscribe();
      clearInterval(redraw);
    };
  }, []);

  const set = (key: keyof SettingsForm, value: string) => setForm((current) => ({ ...current, [key]: value }));

  async function save() {
    saving.current = true;
    try {
      const failures = await saveSettings(form, loyalty);
      if (failures.length === 0) showToast('Settings saved ✅', 'success');
      for (const failure of failures) showToast(failure.message, 'error');
      // The stored values once the save has ended; what was typed for a failed key stays.
      const refilled = storedSettingsForm();
      for (const { key } of failures) if (key !== 'loyalty') refilled[key] = form[key];
      setForm(refilled);
      if (!failures.some(({ key }) => key === 'loyalty')) setLoyalty(await storedLoyaltyForm().catch(() => loyalty));
    } finally {
      saving.current = false;
    }
  }

  function readLogo(event: Event) {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = '';
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => typeof reader.result === 'string' && set('store_logo_path', reader.result);
    reader.readAsDataURL(file);
  }

  return (
    <div class="page-wrapper">
      <div class="page-header">
        <div>
          <h1 class="page-title">System Settings</h1>
          <p class="page-subtitle">Configure store profile, users, and data management</p>
        </div>
      </div>
      <div class="settings-grid">
        <div class="settings-column">
          <Card icon={<Store size={16} />} title="Store Profile">
            <Field label="Store Name">
              <div class="settings-name-row">
                <span class="settings-chip" title="Fixed brand prefix — cannot be changed">
                  {brand}
                </span>
                <input
                  class="input"
                  placeholder="Tillwick"
                  value={withoutBrand(form.store_name)}
                  onInput={(event) => set('store_name', `${brand} ${valueOf(event)}`)}
                />
              </div>
            </Field>
            <div class="input-group">
              <span class="input-label">Store Logo</span>
              <div class="settings-logo-row">
                <StoreLogo src={form.store_logo_path} fallbackText={form.store_name || 'HVQ Tillwick'} size={44} />
                <button class="btn btn-secondary" onClick={() => logoInput.current?.click()}>
                  <Upload size={14} /> Upload Logo
                </button>
                {form.store_logo_path && (
                  <button class="btn btn-secondary" onClick={() => set('store_logo_path', '')}>
                    Reset to Default
                  </button>
                )}
                <input ref={logoInput} type="file" accept="image/*" hidden onChange={readLogo} />
              </div>
              <p class="settings-note">
                Shows the built-in HVQ logo until you upload your own. Click Save below to apply.
              </p>
              <div class="settings-logo-row">
                {logoVariantOptions.map((variant) => (
                  <button
                    key={variant.id}
                    title={variant.label}
                    class={form.store_logo_variant === variant.id ? 'settings-variant chosen' : 'settings-variant'}
                    onClick={() => set('store_logo_variant', variant.id)}
                  >
                    <img src={variant.src} alt={variant.label} />
                  </button>
                ))}
              </div>
              <p class="settings-note">
                Default built-in logo (used when no custom logo is uploaded). "Auto" matches your theme.
              </p>
            </div>
            <Field label="Store Address">
              <textarea
                class="input"
                value={form.store_address}
                onInput={(event) => set('store_address', valueOf(event))}
              />
            </Field>
            <div class="settings-row">
              <Field label="Currency">
                <input
                  class="input"
                  value={form.currency_symbol}
                  onInput={(event) => set('currency_symbol', valueOf(event))}
                />
              </Field>
              <Field label="Commission %">
                <NumberField
                  class="input"
                  min={0}
                  max={100}
                  step={0.5}
                  value={form.default_commission_pct}
                  read={plainNumberText}
                  onValue={(text) => set('default_commission_pct', text)}
                />
              </Field>
            </div>
            <h4 class="settings-subheading">GST / Invoice</h4>
            <div class="settings-row">
              <Field label="GSTIN (for invoice)">
                <input
                  class="input"
                  placeholder="e.g. 29ABCDE1234F1Z5"
                  value={form.gstin}
                  onInput={(event) => set('gstin', valueOf(event))}
                />
              </Field>
              <Field label="UPI ID (for QR)">
                <input
                  class="input"
                  placeholder="e.g. store@upi"
                  value={form.upi_id}
                  onInput={(event) => set('upi_id', valueOf(event))}
                />
              </Field>
            </div>
          </Card>
          <CurrencyCard />
          <Card icon={<Palette size={16} />} title="Appearance">
            <Field label="Theme">
              <select
                class="input"
                value={theme}
                onChange={(event) => ThemeStore.getState().setTheme(valueOf(event) as ThemeId)}
              >
                {themeOptions.map((option) => (
                  <option key={option.id} value={option.id}>
                    {option.label}
                  </option>
                ))}
              </select>
            </Field>
          </Card>
          <Card icon={<Clock size={16} />} title="Automatic Daily Report">
            <Switch
              label="Auto Daily Report"
              subtitle="Generate & notify report at set time"
              on={form.auto_report === 'true'}
              onToggle={() => set('auto_report', form.auto_report === 'true' ? 'false' : 'true')}
            />
            <Field label="Report Time">
              <input
                class="input"
                type="time"
                value={form.daily_report_time}
                onInput={(event) => set('daily_report_time', valueOf(event))}
              />
            </Field>
          </Card>
          <DataManagementCard isOwner={isOwner} />
          <Card icon={<Cpu size={16} />} title="Hardware & Integration">
            <div class="input-group">
              <span class="input-label">Scanner Mode</span>
              <div class="segmented-control">
                {scannerModes.map((mode) => (
                  <button
                    key={mode}
                    class={scannerMode === mode ? 'segmented-item active' : 'segmented-item'}
                    onClick={() =>
                      void SettingsStore.getState()
                        .setSetting('scanner_mode', mode)
                        .catch((error: unknown) => showToast(errorMessage(error), 'error'))
                    }
                  >
                    {mode}
                  </button>
                ))}
              </div>
            </div>
            <a class="settings-link" href="#/settings/labels">
              <Printer size={14} /> Label Print Settings
            </a>
          </Card>
        </div>
        <div class="settings-column">
          {isOwner && (
            <>
              <UserRoleManagementSection />
              <TwoFactorSection />
            </>
          )}
          <Card icon={<Printer size={16} />} title="Label Printing">
            <div class="settings-row">
              <Field label="Label Width (mm)">
                <NumberField
                  class="input"
                  min={20}
                  max={120}
                  value={form.label_width}
                  read={plainNumberText}
                  onValue={(text) => set('label_width', text)}
                />
              </Field>
              <Field label="Label Height (mm)">
                <NumberField
                  class="input"
                  min={10}
                  max={80}
                  value={form.label_height}
                  read={plainNumberText}
                  onValue={(text) => set('label_height', text)}
                />
              </Field>
            </div>
            {(
              [
                ['label_show_price', 'Show Price'],
                ['label_show_mrp', 'Show MRP'],
              ] as const
            ).map(([key, label]) => (
              <label key={key} class="settings-check">
                <input
                  type="checkbox"
                  checked={form[key] !== '0'}
                  onChange={(event) => set(key, (event.currentTarget as HTMLInputElement).checked ? '1' : '0')}
                />
                {label}
              </label>
            ))}
          </Card>
          <CouponManagementSection />
          <Card icon={<Gift size={16} />} title="Loyalty Rewards">
            <Field label="Points per Rupee">
              <NumberField
                class="input"
                min={0}
                step={0.01}
                value={loyalty.points_per_rupee ?? ''}
                read={plainNumberText}
                onValue={(text) => setLoyalty((current) => ({ ...current, points_per_rupee: text }))}
              />
            </Field>
          </Card>
          <Card icon={<Keyboard size={16} />} title="Keyboard Shortcuts">
            <ul class="settings-shortcuts">
              {shortcuts.map(([action, keys]) => (
                <li key={action}>
                  <span>{action}</span>
                  <kbd>{keys}</kbd>
                </li>
              ))}
            </ul>
          </Card>
          <Card icon={<Bot size={16} />} title="AI Recommendations">
            <label class="settings-check">
              <input
                type="checkbox"
                checked={form.ai_enabled === 'true'}
                onChange={(event) =>
                  set('ai_enabled', (event.currentTarget as HTMLInputElement).checked ? 'true' : 'false')
                }
              />
              Enable AI Recommendations
            </label>
            <Field label="AI Endpoint URL">
              <input
                class="input"
                placeholder="https://example.com/recommend"
                value={form.ai_endpoint}
                onInput={(event) => set('ai_endpoint', valueOf(event))}
              />
            </Field>
          </Card>
        </div>
      </div>
      <button class="btn btn-primary settings-save" onClick={() => void save()}>
        <Save size={16} /> Save Changes
      </button>
    </div>
  );
}
