// A date field of a period: what is typed is read only once it is a whole calendar date within
// the field's bounds (no year before 2000, none after `max`). A date field reports every key, so
// typing a year passes through 0002, 0020 and 0202; read at once, each of those would be a
// century of days to fetch and draw.
import { useEffect, useState } from 'preact/hooks';
import { localDayText } from './localTime';

export const EARLIEST_DAY = '2000-01-01';

export function isDayWithin(text: string, min: string, max: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [year, month, day] = match.slice(1).map(Number);
  const date = new Date(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return false;
  return text >= min && text <= max;
}

export function DateField(props: {
  value: string;
  onChange: (day: string) => void;
  label: string;
  min?: string;
  max?: string; // today when not given
}) {
  const min = props.min && props.min > EARLIEST_DAY ? props.min : EARLIEST_DAY;
  const max = props.max ?? localDayText(new Date());
  const [text, setText] = useState(props.value);
  useEffect(() => setText(props.value), [props.value]);
  return (
    <input
      class="input"
      type="date"
      aria-label={props.label}
      min={min}
      max={max}
      value={text}
      onInput={(event) => {
        const typed = event.currentTarget.value;
        setText(typed);
        if (typed !== props.value && isDayWithin(typed, min, max)) props.onChange(typed);
      }}
      // A date left unfinished or out of bounds goes back to the one in force.
      onBlur={() => setText(props.value)}
    />
  );
}
