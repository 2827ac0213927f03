// The root: the splash while the database opens, then the screen the sign-in state asks for; a
// toast host in every state.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { initDatabase } from './database/persistence';
import { SettingsStore } from './database/SettingsStore';
import { PlaceholderScreen } from './frame/PlaceholderScreen';
import { SplashScreen } from './frame/SplashScreen';
import { followTheme } from './frame/ThemeStore';
import { ToastContainer } from './frame/ToastContainer';
import { useStore } from './frame/useStore';
import { AdminAuthModal } from './staff/AdminAuthModal';
import { PinLoginScreen } from './staff/PinLoginScreen';
import { SessionStore } from './staff/SessionStore';
import { TotpVerifyScreen } from './staff/TotpVerifyScreen';
import { TwoFactorSection } from './staff/TwoFactorSection';
import { UserRoleManagementSection } from './staff/UserRoleManagementSection';

export function App() {
  const [ready, setReady] = useState(false);
  const { user, pendingTotpUser } = useStore(SessionStore, ({ user, pendingTotpUser }) => ({ user, pendingTotpUser }));
  useEffect(followTheme, []);
  useEffect(() => {
    initDatabase()
      .then(() => void SettingsStore.getState().load())
      .catch((error: unknown) => console.error('[App] Database initialisation failed:', error))
      .finally(() => setReady(true));
  }, []);

  let screen: ComponentChildren;
  if (!ready) screen = <SplashScreen />;
  else if (pendingTotpUser) screen = <TotpVerifyScreen />;
  else if (!user) screen = <PinLoginScreen />;
  else
    screen = (
      <>
        {/* The owner's sections stand here until the settings screen that holds them exists. */}
        <PlaceholderScreen>
          {user.role === 'SUPERADMIN' && (
            <>
              <UserRoleManagementSection />
              <TwoFactorSection />
            </>
          )}
        </PlaceholderScreen>
        <AdminAuthModal />
      </>
    );
  return (
    <>
      {screen}
      <ToastContainer />
    </>
  );
}
