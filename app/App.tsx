// The root: the splash while the database opens, then the screen the sign-in state asks for; a
// toast host in every state.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { AppRoutes } from './AppRoutes';
import { recomputeCustomerSegments } from './customers/customerService';
import { initDatabase, StoreFileUnreadable, StoreRefused } from './database/persistence';
import { StoreRefusedChoice } from './database/StoreRefusedChoice';
import { StoreUnreadableScreen } from './database/StoreUnreadableScreen';
import { SettingsStore } from './database/SettingsStore';
import { showToast } from './frame/toast';
import { AFTER_RESET_NOTICE_KEY, waitingForPinNotice } from './settings/dataMaintenance';
import { CurrencyRatesInit } from './frame/CurrencyRatesInit';
import { SplashScreen } from './frame/SplashScreen';
import { followTheme } from './frame/ThemeStore';
import { ToastContainer } from './frame/ToastContainer';
import { useStore } from './frame/useStore';
import { seedExpenseCategories } from './operations/expensesService';
import { startDailyScheduler } from './reports/dailyScheduler';
import { PinLoginScreen } from './staff/PinLoginScreen';
import { confirmRestoredSession, SessionStore } from './staff/SessionStore';
import { TotpVerifyScreen } from './staff/TotpVerifyScreen';

export function App() {
  const [ready, setReady] = useState(false);
  const [unreadable, setUnreadable] = useState<string>();
  const [refused, setRefused] = useState<StoreRefused>();
  const { user, pendingTotpUser } = useStore(SessionStore, ({ user, pendingTotpUser }) => ({ user, pendingTotpUser }));
  useEffect(followTheme, []);
  const opened = async () => {
    void SettingsStore.getState().load();
    await seedExpenseCategories().catch((error: unknown) => console.warn('[App] seedExpenseCategories failed:', error));
  };
  const signIn = () => confirmRestoredSession().finally(() => setReady(true));
  useEffect(() => {
    initDatabase()
      .then(opened)
      .then(signIn, (error: unknown) => {
        if (error instanceof StoreFileUnreadable) setUnreadable(error.message);
        else if (error instanceof StoreRefused) setRefused(error);
        else {
          console.error('[App] Database initialisation failed:', error);
          return signIn();
        }
      });
  }, []);
  useEffect(() => {
    if (!ready || unreadable || refused) return;
    const notice = sessionStorage.getItem(AFTER_RESET_NOTICE_KEY);
    if (notice) {
      sessionStorage.removeItem(AFTER_RESET_NOTICE_KEY);
      showToast(notice, 'info');
    } else {
      waitingForPinNotice().then(
        (waiting) => waiting && showToast(waiting, 'info'),
        () => undefined,
      );
    }
    recomputeCustomerSegments().catch(() => undefined);
    const settings = SettingsStore.getState();
    startDailyScheduler(
      () => settings.get('daily_report_time') ?? '20:00',
      () => settings.get('auto_report') === 'true',
    );
  }, [ready, unreadable, refused]);

  let screen: ComponentChildren;
  if (unreadable) screen = <StoreUnreadableScreen message={unreadable} />;
  else if (refused)
    screen = (
      <StoreUnreadableScreen message={refused.message}>
        <StoreRefusedChoice
          refused={refused}
          onStarted={() => {
            // The new store's users are its own: whoever was signed in to the refused one signs in again.
            SessionStore.getState().logout();
            setRefused(undefined);
            void opened().then(signIn);
          }}
        />
      </StoreUnreadableScreen>
    );
  else if (!ready) screen = <SplashScreen />;
  else if (pendingTotpUser) screen = <TotpVerifyScreen />;
  else if (!user) screen = <PinLoginScreen />;
  else
    screen = (
      <CurrencyRatesInit>
        <AppRoutes />
      </CurrencyRatesInit>
    );
  return (
    <>
      {screen}
      <ToastContainer />
    </>
  );
}
