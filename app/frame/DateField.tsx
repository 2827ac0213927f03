// A date field of a period. A date field reports every key, and the keys of one date pass through
// others: typing 12/31 passes through the 3rd of December, typing a year through 0002 and 0202.
// So the date is read only once the person has finished it: when the field is left, on Enter, or
// once the typed date has stood for a moment, as long as one key of a day or a year waits for the
// next. The bounds are the screen's own; a screen that sets none takes any whole date.
import { useEffect, useRef, useState } from 'preact/hooks';

export const settleMs = 1000;

export function isDayWithin(text: string, min?: string, max?: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [year, month, day] = match.slice(1).map(Number);
  // Set as a whole: the constructor would take years below 100 for 19xx.
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return false;
  return (min === undefined || text >= min) && (max === undefined || text <= max);
}

export function DateField(props: {
  value: string;
  onChange: (day: string) => void;
  label: string;
  min?: string;
  max?: string;
}) {
  const [text, setText] = useState(props.value);
  const latest = useRef(props);
  latest.current = props;
  const settle = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => setText(props.value), [props.value]);
  useEffect(() => () => clearTimeout(settle.current), []);

  // Takes the typed date when it is a whole one within the bounds; true when it is in force.
  function read(typed: string): boolean {
    clearTimeout(settle.current);
    const { value, min, max, onChange } = latest.current;
    if (typed === value) return true;
    if (!isDayWithin(typed, min, max)) return false;
    onChange(typed);
    return true;
  }

  return (
    <input
      class="input"
      type="date"
      aria-label={props.label}
      min={props.min}
      max={props.max}
      value={text}
      onInput={(event) => {
        const typed = event.currentTarget.value;
        setText(typed);
        clearTimeout(settle.current);
        settle.current = setTimeout(() => read(typed), settleMs);
      }}
      onKeyDown={(event) => event.key === 'Enter' && read(event.currentTarget.value)}
      // A date left unfinished or out of bounds goes back to the one in force.
      onBlur={(event) => !read(event.currentTarget.value) && setText(latest.current.value)}
    />
  );
}
