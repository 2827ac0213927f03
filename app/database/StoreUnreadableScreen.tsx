// Shown in place of everything else when the store file exists but cannot be read: the till
// stops before anything is sold, and says which file and why.
import './storeUnreadable.css';

export function StoreUnreadableScreen({ message }: { message: string }) {
  return (
    <div class="splash-screen store-unreadable" role="alert">
      <div class="splash-logo">T</div>
      <div class="splash-text">The store cannot be opened</div>
      <p class="store-unreadable-message">{message}</p>
    </div>
  );
}
