// Every dialog of the page: the dimmed overlay and its box. Opening puts the focus on the first
// field (else the first button), its text selected as Tab selects it; while it is open, keys
// typed in it reach nothing behind it (no Ctrl-key navigation loses a half-typed form), except
// the Ctrl keys of a dialog with no field, and the focus stays inside; closing gives the focus
// back. Escape and a click on the overlay close it only where the dialog says so, and a click
// only when it was both pressed and released there: a drag that selects a field's text may end
// over the overlay.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';

interface DialogProps {
  label: string;
  // Classes of the box, besides `modal-content`.
  class?: string;
  overlayClass?: string;
  onEscape?(): void;
  onOverlayClick?(): void;
  // 'box' for a dialog whose buttons must not take the Enter key (a number pad).
  initialFocus?: 'field' | 'box';
  children: ComponentChildren;
}

const fields =
  'input:not([disabled]):not([readonly]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled])';
const tabStops = `${fields}, input[readonly], button:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])`;

// The open dialogs, the newest last: only it holds the focus.
const openDialogs: HTMLElement[] = [];

export const dialogIsOpen = () => openDialogs.length > 0;

const hasField = (box: HTMLElement) => box.querySelector(fields) !== null;

// While one is open the Ctrl keys do nothing; a dialog that only shows lets them through.
export const dialogWithFieldIsOpen = () => openDialogs.some(hasField);

function keepFocusInside(event: FocusEvent) {
  const top = openDialogs.at(-1);
  if (top && event.target instanceof Node && !top.contains(event.target)) top.focus();
}

const selectableTypes = new Set(['text', 'search', 'tel', 'url', 'email', 'password', 'number']);

// The focus as the browser's own Tab gives it: a text field's whole text selected, so what is
// typed replaces it.
function focusStop(stop: HTMLElement) {
  stop.focus();
  if (stop instanceof HTMLInputElement && selectableTypes.has(stop.type) && document.activeElement === stop)
    stop.select();
}

// A field that cannot take the focus (a hidden file chooser) passes it on to the next one.
function focusFirst(box: HTMLElement, initialFocus: 'field' | 'box') {
  const candidates =
    initialFocus === 'field'
      ? [...box.querySelectorAll<HTMLElement>(fields), ...box.querySelectorAll<HTMLElement>('button')]
      : [];
  for (const candidate of [...candidates, box]) {
    focusStop(candidate);
    if (document.activeElement === candidate) return;
  }
}

// Fields whose Tab first moves between their own parts (day, month, year).
const partedTypes = new Set(['date', 'time', 'datetime-local', 'month', 'week']);

// Within the dialog Tab and Shift+Tab are the browser's own, so every field takes them as it does
// outside one; only at the dialog's ends do they go round to its other end, among the stops
// that are shown (a hidden file chooser behind an upload button cannot take the focus). A parted
// field at an end keeps its Tab for its parts; should the focus then leave the dialog, the focus
// guard brings it back.
function keepTabInside(box: HTMLElement, event: KeyboardEvent) {
  const stops = [...box.querySelectorAll<HTMLElement>(tabStops)].filter((stop) => stop.checkVisibility?.() ?? true);
  if (!stops.length) return event.preventDefault();
  const focused = document.activeElement;
  const at = stops.indexOf(focused as HTMLElement);
  const atEnd = at === -1 || at === (event.shiftKey ? 0 : stops.length - 1);
  if (!atEnd || (at !== -1 && focused instanceof HTMLInputElement && partedTypes.has(focused.type))) return;
  event.preventDefault();
  focusStop(event.shiftKey ? stops[stops.length - 1] : stops[0]);
}

export function Dialog(props: DialogProps) {
  const { label, overlayClass = 'modal-overlay', initialFocus = 'field', children } = props;
  const box = useRef<HTMLDivElement>(null);
  const pressedOnOverlay = useRef(false);
  const latest = useRef(props);
  latest.current = props;

  // Before the next frame, not after it: keys typed right after the click that opened the dialog
  // must already find its field.
  useLayoutEffect(() => {
    const element = box.current!;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!openDialogs.length) document.addEventListener('focusin', keepFocusInside);
    openDialogs.push(element);
    focusFirst(element, initialFocus);
    return () => {
      openDialogs.splice(openDialogs.indexOf(element), 1);
      if (!openDialogs.length) document.removeEventListener('focusin', keepFocusInside);
      const focused = document.activeElement;
      const focusWasHere = !focused || focused === document.body || element.contains(focused);
      if (focusWasHere && before?.isConnected) before.focus();
    };
  }, []);

  function onKeyDown(event: KeyboardEvent) {
    if (!event.ctrlKey || hasField(box.current!)) event.stopPropagation();
    if (event.key === 'Escape' && latest.current.onEscape) {
      event.preventDefault();
      latest.current.onEscape();
    } else if (event.key === 'Tab') {
      keepTabInside(box.current!, event);
    }
  }

  return (
    <div
      class={overlayClass}
      onMouseDown={(event) => (pressedOnOverlay.current = event.target === event.currentTarget)}
      onClick={(event) => {
        if (pressedOnOverlay.current && event.target === event.currentTarget) latest.current.onOverlayClick?.();
        pressedOnOverlay.current = false;
      }}
      onKeyDown={onKeyDown}
      onKeyUp={(event) => event.stopPropagation()}
      onKeyPress={(event) => event.stopPropagation()}
    >
      <div
        ref={box}
        class={`modal-content ${props.class ?? ''}`.trim()}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
      >
        {children}
      </div>
    </div>
  );
}
