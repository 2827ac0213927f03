// "Label Print Settings": the stored label preferences, each saved as it changes.
import { Info, LayoutTemplate, Printer } from 'lucide-preact';
import { useStore } from '../frame/useStore';
import {
  type LabelToggle,
  LabelSettingsStore,
  type PaperSize,
  type PrinterTarget,
  paperSizeLabels,
  printerTargetLabels,
} from './LabelSettingsStore';
import './labels.css';

const switches: readonly [string, string, LabelToggle][] = [
  ['Show Store Logo', 'Print the store logo on the label', 'showLogo'],
  ['Show MRP', 'Print the Maximum Retail Price', 'showMRP'],
  ['Show QR Code', 'Instead of a standard barcode', 'showQR'],
  ['Show Shelf Location', 'Useful for warehouse stock labels', 'showShelfLocation'],
];

export function LabelPrintSettingsPage() {
  const settings = useStore(LabelSettingsStore, (state) => state);
  return (
    <main class="page-wrapper label-settings">
      <div class="page-header">
        <div>
          <h1 class="page-title">Label Print Settings</h1>
          <p class="page-subtitle">Configure printer hardware and label template preferences</p>
        </div>
      </div>
      <section class="card card-lg label-settings-card">
        <h2 class="label-settings-heading">
          <Printer size={14} /> Hardware Configuration
        </h2>
        <div class="label-settings-grid">
          <label class="input-group">
            <span class="input-label">Printer Target</span>
            <select
              id="label-printer-target"
              class="select"
              value={settings.printerTarget}
              onChange={(e) => settings.setPrinterTarget((e.currentTarget as HTMLSelectElement).value as PrinterTarget)}
            >
              {Object.entries(printerTargetLabels).map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
            <span class="bulk-labels-sub">Determines how the print job is sent to the printer.</span>
          </label>
          <label class="input-group">
            <span class="input-label">Paper Size</span>
            <select
              id="label-paper-size"
              class="select"
              value={settings.paperSize}
              onChange={(e) => settings.setPaperSize((e.currentTarget as HTMLSelectElement).value as PaperSize)}
            >
              {Object.entries(paperSizeLabels).map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </label>
        </div>
      </section>
      <section class="card card-lg label-settings-card">
        <h2 class="label-settings-heading">
          <LayoutTemplate size={14} /> Label Template Builder
        </h2>
        <div class="label-settings-grid">
          {switches.map(([title, line, key]) => (
            <label key={key} class="label-switch">
              <span>
                <div class="label-switch-title">{title}</div>
                <div class="bulk-labels-sub">{line}</div>
              </span>
              <input
                type="checkbox"
                checked={settings[key]}
                onChange={(e) => settings.setToggle(key, (e.currentTarget as HTMLInputElement).checked)}
              />
            </label>
          ))}
        </div>
      </section>
      <div class="label-note">
        <Info size={16} />
        <span>
          <strong>Live Preview Active:</strong> Any changes made here are instantly saved and will be reflected
          immediately on the label preview screen.
        </span>
      </div>
    </main>
  );
}
