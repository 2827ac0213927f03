// The root: the splash while the database opens, then the application; a toast host in every state.
import { useEffect, useState } from 'preact/hooks';
import { initDatabase } from '../database/persistence';
import { SettingsStore } from '../database/SettingsStore';
import { SplashScreen } from './SplashScreen';
import { PlaceholderScreen } from './PlaceholderScreen';
import { followTheme } from './ThemeStore';
import { ToastContainer } from './ToastContainer';

export function App() {
  const [ready, setReady] = useState(false);
  useEffect(followTheme, []);
  useEffect(() => {
    initDatabase()
      .then(() => void SettingsStore.getState().load())
      .catch((error: unknown) => console.error('[App] Database initialisation failed:', error))
      .finally(() => setReady(true));
  }, []);
  return (
    <>
      {ready ? <PlaceholderScreen /> : <SplashScreen />}
      <ToastContainer />
    </>
  );
}
