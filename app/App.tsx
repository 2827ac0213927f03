// The root: the splash while the database opens, then the application; a toast host in every state.
import { useEffect, useState } from 'preact/hooks';
import { initDatabase } from './database/persistence';
import { SettingsStore } from './database/SettingsStore';
import { PlaceholderScreen } from './frame/PlaceholderScreen';
import { SplashScreen } from './frame/SplashScreen';
import { followTheme } from './frame/ThemeStore';
import { ToastContainer } from './frame/ToastContainer';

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
