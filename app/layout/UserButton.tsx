// The signed-in user's name and initial; a click asks before signing out.
import { confirmDialog } from '../frame/confirmDialog';
import { useStore } from '../frame/useStore';
import { SessionStore } from '../staff/SessionStore';

export function UserButton() {
  const username = useStore(SessionStore, (state) => state.user?.username) || 'Admin';

  async function askToLogOut() {
    // A question that fails to ask keeps the user signed in.
    const yes = await confirmDialog('Are you sure you want to log out?', 'Log Out').catch(() => false);
    if (yes) SessionStore.getState().logout();
  }

  return (
    <button type="button" class="btn btn-ghost btn-sm user-button" onClick={() => void askToLogOut()}>
      <span class="user-button-name">{username}</span>
      <span class="user-avatar">{username.charAt(0).toUpperCase()}</span>
    </button>
  );
}
