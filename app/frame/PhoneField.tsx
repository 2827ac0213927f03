// The page's one phone field. It keeps the digits as they are typed, a country code or a trunk 0
// included until the number is whole, and hands the screen the phone they give (see digits.ts).
import type { InputHTMLAttributes } from 'preact';
import { useLayoutEffect, useState } from 'preact/hooks';
import { phoneDigits, typedPhoneDigits } from './digits';
import { rewriteTyped } from './rewriteTyped';

type InputAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onInput' | 'onChange'>;

export function PhoneField(props: InputAttributes & { value: string; onPhone(phone: string): void }) {
  const { value, onPhone, onBlur, ...attributes } = props;
  const [text, setText] = useState(value);
  // A phone the screen set itself (a reset, a record opened) replaces the text.
  useLayoutEffect(() => setText((current) => (phoneDigits(current) === value ? current : value)), [value]);
  return (
    <input
      inputMode="numeric"
      {...attributes}
      value={text}
      onInput={(event) => {
        const kept = rewriteTyped(event.currentTarget, typedPhoneDigits);
        setText(kept);
        onPhone(phoneDigits(kept));
      }}
      onBlur={(event) => {
        setText(value);
        onBlur?.(event);
      }}
    />
  );
}
