// The page's one number field. It keeps the text as the person types it ("12.", "", "+10") and
// hands the screen the figure its own rule reads from that text; the text is replaced only when
// the screen's value no longer is what the text reads as (a reset, a refused edit).
import type { InputHTMLAttributes } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';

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

export function NumberField<T>(props: NumberFieldProps<T>) {
  const { value, read, onValue, holdUntilDone = false, show = String, onKeyDown, onBlur, ...attributes } = props;
  const [text, setText] = useState(() => show(value));
  const pending = useRef(false);
  const latest = useRef({ value, read, show });
  latest.current = { value, read, show };

  // Puts the screen's value back unless the text already reads as it.
  const resync = (current: string) => {
    const { value: held, read: reading, show: showing } = latest.current;
    if (!Object.is(reading(current), held)) setText(showing(held));
  };

  // A value that the screen set itself (a reset, a clamp) replaces the text; the echo of what
  // was typed does not. Compared in the same task as the drawing: a frame later, the next key's
  // text would be compared with this key's value and replaced by it.
  useLayoutEffect(() => {
    setText((current) => (Object.is(read(current), value) ? current : show(value)));
  }, [value]);

  async function handOver(typed: string) {
    const figure = read(typed);
    if (Object.is(figure, latest.current.value)) return resync(typed);
    pending.current = true;
    try {
      await onValue(figure);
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
      onInput={(event) => {
        const typed = event.currentTarget.value;
        setText(typed);
        if (!holdUntilDone) void onValue(read(typed));
      }}
      onKeyDown={(event) => {
        if (holdUntilDone && event.key === 'Enter') void handOver(event.currentTarget.value);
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
