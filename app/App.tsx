// The root: the splash while the database opens, then the application; a toast host in every state.
import { useEffect, useState } from 'preact/hooks';
import { recomputeCustomerSegments } from './customers/customerService';
import { initDatabase } from './database/persistence';
import { SettingsStore } from './database/SettingsStore';
import { PlaceholderScreen } from './frame/PlaceholderScreen';
import { SplashScreen } from './frame/SplashScreen';
import { followTheme } from './frame/ThemeStore';
import { ToastContainer } from './frame/ToastContainer';
import { ExpensesPage } from './operations/ExpensesPage';
import { seedExpenseCategories } from './operations/expensesService';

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
  return (
    <>
      {!ready ? <SplashScreen /> : path === '/expenses' ? <ExpensesPage /> : <PlaceholderScreen />}
      <ToastContainer />
    </>
  );
}
