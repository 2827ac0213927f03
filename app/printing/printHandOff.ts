// Where a finished page goes: the host's print command inside the desktop host, a hidden frame
// that prints itself elsewhere. Nothing waits for a printer.
import { invoke, isDesktopHost } from '../core/host';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import printFrameScript from './printFrame.js?url&no-inline';

// Once loaded, the page waits 300 ms and opens its print dialog. Never inlined: the policy runs
// only files of the page's origin.
export const autoPrintScript = `<script src="${printFrameScript}"></script>`;

export const hiddenFrameLifetimeMs = 120_000;

export function isMobileHost(): boolean {
  return isDesktopHost() && /android|iphone|ipad/i.test(navigator.userAgent);
}

export function withAutoPrint(page: string): string {
  const body = page.indexOf('</body>');
  return body < 0 ? page : page.slice(0, body) + autoPrintScript + page.slice(body);
}

// The host adds its own print script and answers once the page is handed to the browser; a
// failure is logged and shown. True once handed over.
export function printHtmlInHost(page: string): Promise<boolean> {
  return invoke('open_print_html', { html: page }).then(
    () => true,
    (error: unknown) => {
      console.error('[print] open_print_html failed:', error);
      showToast(`Print failed: ${errorMessage(error)}`, 'error');
      return false;
    },
  );
}

function printInHiddenFrame(page: string): void {
  const frame = document.createElement('iframe');
  Object.assign(frame.style, { position: 'absolute', top: '-9999px', width: '1px', height: '1px', border: 'none' });
  document.body.appendChild(frame);
  const frameDocument = frame.contentWindow?.document;
  if (frameDocument) {
    frameDocument.open();
    frameDocument.write(withAutoPrint(page));
    frameDocument.close();
  }
  setTimeout(() => {
    if (frame.isConnected) frame.remove();
  }, hiddenFrameLifetimeMs);
}

// Settles true once the page is handed over, false when that failed (already shown); never rejects.
export function sendToPrinter(page: string): Promise<boolean> {
  if (isDesktopHost() && !isMobileHost()) return printHtmlInHost(page);
  printInHiddenFrame(page);
  return Promise.resolve(true);
}
