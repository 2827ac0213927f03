// The page's one number field. It keeps the text as the person types it ("12.", "", "+10",
// "1,250") and hands the screen the figure its own rule reads from that text; the text is
// replaced only when the screen's value no longer is what the text reads as (a reset, a refused
// edit), and, once the field is left, when the text does not show the figure used ("0" in a
// field that takes it as 1). ArrowUp and ArrowDown step as the browser's own number field does.
import type { InputHTMLAttributes } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { numberIn } from './numberText';

type InputAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onInput' | 'onChange' | 'type'>;

export interface NumberFieldProps<T> extends InputAttributes {
  value: T;
  // The screen's reading of the text: a decimal, a leading whole number, the text itself...
  read(text: string): T;
  onValue(value: T): void | Promise<unknown>;
  // Hands the value over only on Enter or when the field is left, instead of at every key.
  holdUntilDone?: boolean;
  // The text shown for a value set from outside; String by default.
  show?(value: T): string;
}

const attributeNumber = (attribute: unknown) => {
  const value = typeof attribute === 'number' ? attribute : numberIn(String(attribute ?? ''));
  return Number.isFinite(value) ? value : undefined;
};
const decimalsOf = (value: number) => (String(value).split('.')[1] ?? '').length;

// The text one step up or down from `text`, on the grid of `step` from `min` and within
// [`min`, `max`]; a text that is no number steps from 0.
export function steppedText(text: string, up: boolean, limits: { step?: unknown; min?: unknown; max?: unknown }) {
  const step = attributeNumber(limits.step) ?? 1;
  const [min, max] = [attributeNumber(limits.min), attributeNumber(limits.max)];
  const base = min ?? 0;
  const current = numberIn(text);
  const steps = ((Number.isNaN(current) ? 0 : current) - base) / step;
  const next = base + step * (up ? Math.floor(steps + 1e-9) + 1 : Math.ceil(steps - 1e-9) - 1);
  const within = Math.min(max ?? Infinity, Math.max(min ?? -Infinity, next));
  return String(Number(within.toFixed(Math.max(decimalsOf(step), decimalsOf(base)))) + 0);
}

export function NumberField<T>(props: NumberFieldProps<T>) {
  const { value, read, onValue, holdUntilDone = false, show = String, onKeyDown, onBlur, ...attributes } = props;
  const [text, setText] = useState(() => show(value));
  const pending = useRef(false);
  const latest = useRef({ value, read, show });
  latest.current = { value, read, show };

  // Puts the screen's value back unless the text shows it: a figure when the value is one.
  const resync = (current: string) => {
    const { value: held, read: reading, show: showing } = latest.current;
    const shown = typeof held === 'number' ? numberIn(current) : reading(current);
    if (!Object.is(shown, held)) setText(showing(held));
  };

  function edit(typed: string) {
    setText(typed);
    if (!holdUntilDone) void onValue(read(typed));
  }

  // A value that the screen set itself (a reset, a clamp) replaces the text; the echo of what
  // was typed does not. Checked as each render commits: a later check would compare an older
  // value with keys typed since, and take them back.
  useLayoutEffect(() => {
    setText((current) => (Object.is(read(current), value) ? current : show(value)));
  }, [value]);

  async function handOver(typed: string) {
    const figure = read(typed);
    if (Object.is(figure, latest.current.value)) return resync(typed);
    pending.current = true;
    try {
      const answer = onValue(figure);
      // A value that waits for an answer (a supervisor's) is not taken yet: the field shows the
      // screen's value until it is.
      if (answer) setText(latest.current.show(latest.current.value));
      await answer;
    } finally {
      pending.current = false;
      resync(typed);
    }
  }

  return (
    <input
      {...attributes}
      type="text"
      inputMode={attributes.inputMode ?? 'decimal'}
      autoComplete="off"
      value={text}
      onInput={(event) => edit(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (holdUntilDone && event.key === 'Enter') void handOver(event.currentTarget.value);
        if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && !attributes.readOnly) {
          event.preventDefault();
          edit(steppedText(event.currentTarget.value, event.key === 'ArrowUp', attributes));
        }
        onKeyDown?.(event);
      }}
      onBlur={(event) => {
        if (!holdUntilDone) resync(event.currentTarget.value);
        else if (!pending.current) void handOver(event.currentTarget.value);
        onBlur?.(event);
      }}
    />
  );
}
