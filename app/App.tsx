// The root: the splash while the database opens, then the screen the sign-in state asks for; a
// toast host in every state.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { recomputeCustomerSegments } from './customers/customerService';
import { initDatabase } from './database/persistence';
import { SettingsStore } from './database/SettingsStore';
import { PlaceholderScreen } from './frame/PlaceholderScreen';
import { SplashScreen } from './frame/SplashScreen';
import { followTheme } from './frame/ThemeStore';
import { ToastContainer } from './frame/ToastContainer';
import { useStore } from './frame/useStore';
import { ExpensesPage } from './operations/ExpensesPage';
import { seedExpenseCategories } from './operations/expensesService';
import { AdminAuthModal } from './staff/AdminAuthModal';
import { PinLoginScreen } from './staff/PinLoginScreen';
import { SessionStore } from './staff/SessionStore';
import { TotpVerifyScreen } from './staff/TotpVerifyScreen';
import { TwoFactorSection } from './staff/TwoFactorSection';
import { UserRoleManagementSection } from './staff/UserRoleManagementSection';

// The screen path in the address fragment (#/expenses), until the routes exist.
function useHashPath(): string {
  const [path, setPath] = useState(location.hash.slice(1));
  useEffect(() => {
    const follow = () => setPath(location.hash.slice(1));
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);
  return path;
}

export function App() {
  const [ready, setReady] = useState(false);
  const { user, pendingTotpUser } = useStore(SessionStore, ({ user, pendingTotpUser }) => ({ user, pendingTotpUser }));
  const path = useHashPath();
  useEffect(followTheme, []);
  useEffect(() => {
    initDatabase()
      .then(async () => {
        void SettingsStore.getState().load();
        await seedExpenseCategories().catch((error: unknown) =>
          console.warn('[App] seedExpenseCategories failed:', error),
        );
      })
      .catch((error: unknown) => console.error('[App] Database initialisation failed:', error))
      .finally(() => setReady(true));
  }, []);
  useEffect(() => {
    if (ready) recomputeCustomerSegments().catch(() => undefined);
  }, [ready]);

  const isAdministrator = user?.role === 'SUPERADMIN' || user?.role === 'ADMIN';
  let screen: ComponentChildren;
  if (!ready) screen = <SplashScreen />;
  else if (pendingTotpUser) screen = <TotpVerifyScreen />;
  else if (!user) screen = <PinLoginScreen />;
  else if (path === '/expenses' && isAdministrator) screen = <ExpensesPage />;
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
