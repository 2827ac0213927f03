// A pill switch with its label and subtitle.
interface SwitchProps {
  label: string;
  subtitle: string;
  on: boolean;
  onToggle(): void;
}

export function Switch({ label, subtitle, on, onToggle }: SwitchProps) {
  return (
    <div class="settings-switch-row">
      <div>
        <div class="settings-switch-label">{label}</div>
        <div class="settings-note">{subtitle}</div>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label={label}
        class={on ? 'settings-switch on' : 'settings-switch'}
        onClick={onToggle}
      >
        <span class="settings-switch-knob" />
      </button>
    </div>
  );
}
