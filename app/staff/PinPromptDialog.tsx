// Asks for a new PIN in a masked field; OK with an empty field counts as cancelling.
import { useState } from 'preact/hooks';
import './staff.css';

interface PinPromptDialogProps {
  message: string;
  onAnswer(pin: string | undefined): void;
}

export function PinPromptDialog({ message, onAnswer }: PinPromptDialogProps) {
  const [pin, setPin] = useState('');
  const submit = () => onAnswer(pin || undefined);
  return (
    <div class="modal-overlay">
      <form
        class="modal-content pin-prompt"
        role="dialog"
        aria-label={message}
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
        onKeyDown={(event) => {
          if (event.key === 'Escape') onAnswer(undefined);
        }}
      >
        <label class="input-group">
          <span class="input-label">{message}</span>
          <input
            class="input"
            type="password"
            autoFocus
            autoComplete="off"
            value={pin}
            onInput={(event) => setPin(event.currentTarget.value)}
          />
        </label>
        <div class="pin-prompt-buttons">
          <button type="button" class="btn btn-secondary" onClick={() => onAnswer(undefined)}>
            Cancel
          </button>
          <button type="submit" class="btn btn-primary">
            OK
          </button>
        </div>
      </form>
    </div>
  );
}
