// Asks for a new PIN in a masked field; OK with an empty field counts as cancelling, and so does
// Escape.
import { useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import './staff.css';

interface PinPromptDialogProps {
  message: string;
  onAnswer(pin: string | undefined): void;
}

export function PinPromptDialog({ message, onAnswer }: PinPromptDialogProps) {
  const [pin, setPin] = useState('');
  const submit = () => onAnswer(pin || undefined);
  return (
    <Dialog label={message} class="pin-prompt" onEscape={() => onAnswer(undefined)}>
      <form
        class="pin-prompt-form"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <label class="input-group">
          <span class="input-label">{message}</span>
          <input
            class="input"
            type="password"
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
    </Dialog>
  );
}
