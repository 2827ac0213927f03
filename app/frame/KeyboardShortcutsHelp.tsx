// The keyboard shortcut overlay: "?" toggles it and Escape hides it, never while typing in a field.
import { useEffect, useRef, useState } from 'preact/hooks';
import { Dialog, dialogIsOpen } from './Dialog';

interface ShortcutRow {
  keys: string[];
  desc: string;
}

const sections: { title: string; rows: ShortcutRow[] }[] = [
  {
    title: 'Navigation',
    rows: [
      { keys: ['Ctrl', 'D'], desc: 'Dashboard' },
      { keys: ['Ctrl', 'B'], desc: 'Billing' },
      { keys: ['Ctrl', 'I'], desc: 'Inventory' },
      { keys: ['Ctrl', 'C'], desc: 'Customers' },
      { keys: ['Ctrl', 'L'], desc: 'Loyalty' },
      { keys: ['Ctrl', 'E'], desc: 'Expenses' },
      { keys: ['Ctrl', 'G'], desc: 'GST Reports' },
      { keys: ['Ctrl', 'S'], desc: 'Salesmen' },
      { keys: ['Ctrl', 'Y'], desc: 'Label Print' },
      { keys: ['Ctrl', 'R'], desc: 'Reports' },
      { keys: ['Ctrl', 'P'], desc: 'P&L Report' },
      { keys: ['Ctrl', 'M'], desc: 'Dead Stock' },
      { keys: ['Ctrl', 'X'], desc: 'Settings' },
    ],
  },
  {
    title: 'Billing Screen',
    rows: [
      { keys: ['Ctrl', 'F'], desc: 'Focus Search' },
      { keys: ['Ctrl', 'S'], desc: 'Save Bill' },
      { keys: ['?'], desc: 'Show Shortcuts Help' },
      { keys: ['Esc'], desc: 'Close Modal' },
    ],
  },
];

function isTyping(): boolean {
  const tag = document.activeElement?.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA';
}

const isHelpKey = (event: KeyboardEvent) => event.key === '?' || (event.key === '/' && event.shiftKey);

export function KeyboardShortcutsHelp() {
  const [open, setOpen] = useState(false);
  const shown = useRef(open);
  shown.current = open;
  useEffect(() => {
    // Captured, because the open help, like every dialog, keeps its keys from the window. Another
    // dialog's keys stay its own.
    const onKey = (event: KeyboardEvent) => {
      // A click on the backdrop leaves the focus on the page, outside the help's own keys.
      if (shown.current && event.key === 'Escape') {
        event.preventDefault();
        setOpen(false);
        return;
      }
      if (isTyping() || !isHelpKey(event) || (dialogIsOpen() && !shown.current)) return;
      event.preventDefault();
      setOpen((visible) => !visible);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);
  if (!open) return null;
  return (
    <Dialog
      label="Keyboard Shortcuts"
      overlayClass="shortcuts-overlay"
      class="card shortcuts-card"
      onEscape={() => setOpen(false)}
    >
      <div class="shortcuts-header">
        <span class="shortcuts-title">⌨️ Keyboard Shortcuts</span>
        <button class="btn btn-ghost btn-sm btn-icon" aria-label="Close" onClick={() => setOpen(false)}>
          ✕
        </button>
      </div>
      <div class="shortcuts-body">
        {sections.map((section) => (
          <section key={section.title} class="shortcuts-section">
            <div class="shortcuts-section-title">{section.title}</div>
            {section.rows.map((row) => (
              <div key={`${section.title}-${row.desc}`} class="shortcuts-row">
                <span class="shortcuts-desc">{row.desc}</span>
                <span class="shortcuts-keys">
                  {row.keys.map((key) => (
                    <kbd key={key} class="shortcuts-key">
                      {key}
                    </kbd>
                  ))}
                </span>
              </div>
            ))}
          </section>
        ))}
      </div>
    </Dialog>
  );
}
