// Where a finished page goes: the host's print command inside the desktop host, a hidden frame
// that prints itself elsewhere. Nothing waits for a printer.
import { invoke, isDesktopHost } from '../core/host';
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

// The host adds its own print script; a failure is only logged.
export function printHtmlInHost(page: string): void {
  invoke('open_print_html', { html: page }).catch((error: unknown) =>
    console.error('[print] open_print_html failed:', error),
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

export function sendToPrinter(page: string): void {
  if (isDesktopHost() && !isMobileHost()) printHtmlInHost(page);
  else printInHiddenFrame(page);
}
