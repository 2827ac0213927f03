// Yes/no questions: the host's native warning box inside the desktop host, the engine's own
// confirmation elsewhere.
import { invoke, isDesktopHost } from '../core/host';

export { isDesktopHost };

export async function confirmDialog(message: string, title = 'Confirm'): Promise<boolean> {
  if (!isDesktopHost()) return window.confirm(message);
  try {
    const pressed = await invoke<string>('plugin:dialog|message', {
      message,
      title,
      kind: 'warning',
      buttons: 'YesNo',
    });
    return pressed === 'Yes';
  } catch (error) {
    // A question that could not be asked is a no: the action asked about is not carried out.
    console.error('[Dialog] The message box failed:', error);
    return false;
  }
}
