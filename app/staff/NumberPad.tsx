// The on-screen pad of the sign-in screens and the supervisor dialog: 1 to 9, then an action
// on the left, 0 and an action on the right.
interface PadAction {
  label: string;
  onPress(): void;
  // The left action's look: red text on the sign-in screens, muted in the dialog.
  tone?: 'danger' | 'muted';
}

interface NumberPadProps {
  disabled: boolean;
  onDigit(digit: string): void;
  left: PadAction;
  right: PadAction;
}

const digits = ['1', '2', '3', '4', '5', '6', '7', '8', '9'];

export function NumberPad({ disabled, onDigit, left, right }: NumberPadProps) {
  const digitButton = (digit: string) => (
    <button key={digit} type="button" class="btn btn-secondary" disabled={disabled} onClick={() => onDigit(digit)}>
      {digit}
    </button>
  );
  return (
    <div class="number-pad">
      {digits.map(digitButton)}
      <button
        type="button"
        class={`btn btn-ghost pad-word ${left.tone ? `pad-${left.tone}` : ''}`}
        disabled={disabled}
        onClick={left.onPress}
      >
        {left.label}
      </button>
      {digitButton('0')}
      <button type="button" class="btn btn-primary pad-word" disabled={disabled} onClick={right.onPress}>
        {right.label}
      </button>
    </div>
  );
}
