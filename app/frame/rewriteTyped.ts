// A field that rewrites what is typed into it (capitals, digits only) keeps the caret and the
// selection where the person left them: setting a field's whole text would put the caret at the
// end, and the next key would land there.
export function rewriteTyped(input: HTMLInputElement, rewrite: (text: string) => string): string {
  const { value, selectionStart, selectionEnd, selectionDirection } = input;
  const next = rewrite(value);
  if (next === value) return next;
  // A caret stays after what the text before it becomes.
  const place = (offset: number | null) =>
    offset === null ? next.length : Math.min(next.length, rewrite(value.slice(0, offset)).length);
  const [start, end] = [place(selectionStart), place(selectionEnd)];
  input.value = next;
  if (input.ownerDocument.activeElement === input) input.setSelectionRange(start, end, selectionDirection ?? undefined);
  return next;
}
