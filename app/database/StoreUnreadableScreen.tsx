// Shown in place of everything else when the store cannot be opened: the file exists but cannot
// be read, or every stored copy was refused. The till stops before anything is sold, and says
// which copy, why, and where its bytes are kept.
import type { ComponentChildren } from 'preact';
import './storeUnreadable.css';

export function StoreUnreadableScreen({ message, children }: { message: string; children?: ComponentChildren }) {
  return (
    <div class="splash-screen store-unreadable" role="alert">
      <div class="splash-logo">T</div>
      <div class="splash-text">The store cannot be opened</div>
      <p class="store-unreadable-message">{message}</p>
      {children}
    </div>
  );
}
