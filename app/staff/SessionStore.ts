// Who is signed in, and who has passed the PIN but still owes a second-factor code. Only the
// signed-in user is kept, in session storage: a reload keeps the sign-in, closing ends it, and a
// reload during the second-factor step returns to the PIN screen.
import { createJSONStorage, persist } from 'zustand/middleware';
import { createStore } from 'zustand/vanilla';
import { type SessionUser, findSessionUser, findUserByPin, isTotpEnrolled } from './users';

export const sessionStorageKey = 'tillwick_session';

export type LoginResult = boolean | 'TOTP_REQUIRED';

export interface SessionState {
  user: SessionUser | null;
  pendingTotpUser: SessionUser | null;
  login(pin: string): Promise<LoginResult>;
  completeTotpLogin(): void;
  logout(): void;
  promptAdmin(): Promise<boolean>;
}

// The one pending supervisor request: its answer callback.
let pendingAdminAnswer: ((authorised: boolean) => void) | undefined;

export const requireAdminAuthEvent = 'requireAdminAuth';

// Asks the supervisor dialog; a request still waiting is answered false first, so its caller
// never waits for ever.
export function promptAdmin(): Promise<boolean> {
  pendingAdminAnswer?.(false);
  const answer = new Promise<boolean>((resolve) => (pendingAdminAnswer = resolve));
  window.dispatchEvent(new Event(requireAdminAuthEvent));
  return answer;
}

// Called by the supervisor dialog alone.
export function resolveAdminPrompt(result: boolean): void {
  const answer = pendingAdminAnswer;
  pendingAdminAnswer = undefined;
  answer?.(result);
}

export const SessionStore = createStore<SessionState>()(
  persist(
    (set, get) => ({
      user: null,
      pendingTotpUser: null,
      async login(pin) {
        const user = await findUserByPin(pin);
        if (!user) return false;
        if (user.role === 'SUPERADMIN' && (await isTotpEnrolled(user.id))) {
          set({ user: null, pendingTotpUser: user });
          return 'TOTP_REQUIRED';
        }
        set({ user, pendingTotpUser: null });
        return true;
      },
      completeTotpLogin() {
        const pending = get().pendingTotpUser;
        if (pending) set({ user: pending, pendingTotpUser: null });
      },
      logout: () => set({ user: null, pendingTotpUser: null }),
      promptAdmin,
    }),
    {
      name: sessionStorageKey,
      version: 0,
      storage: createJSONStorage(() => sessionStorage),
      partialize: ({ user }) => ({ user }),
    },
  ),
);

// A sign-in read back from session storage stands only while its user is still in the
// database with that name and role; a user deleted or re-roled since, or a record written by
// hand, signs out. Runs once the database is open, before the first screen is chosen.
export async function confirmRestoredSession(): Promise<void> {
  const { user } = SessionStore.getState();
  if (!user) return;
  let stored: SessionUser | undefined;
  try {
    stored = await findSessionUser(user);
  } catch (error) {
    console.warn('[App] The restored sign-in could not be checked:', error);
  }
  SessionStore.setState({ user: stored ?? null });
}
