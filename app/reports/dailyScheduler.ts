// The daily report timer: at the set local minute, once a day while the automatic report is on,
// the report text goes out as a desktop notification and the `dailyReportReady` event; the first
// tick of each day issues the birthday coupons.
import { runBirthdayCoupons } from '../customers/couponService';
import { recomputeCustomerSegments } from '../customers/customerService';
import { buildDailyReport, showDesktopNotification } from './dailyReport';
import { localDayText, localMinuteText } from '../frame/localTime';

const tickEveryMs = 30_000;

let running: { timer: ReturnType<typeof setInterval>; onVisibility: () => void } | undefined;
let reportedDay: string | undefined;
let birthdayDay: string | undefined;

export async function dailySchedulerTick(time: string, on: boolean): Promise<void> {
  const now = new Date();
  const today = localDayText(now);
  if (today !== birthdayDay) {
    birthdayDay = today;
    await runBirthdayCoupons().catch(() => undefined);
  }
  if (!on || reportedDay === today || localMinuteText(now) !== time) return;
  // Marked first: a failure below still leaves the day reported.
  reportedDay = today;
  let text: string;
  try {
    text = await buildDailyReport();
  } catch {
    return;
  }
  await showDesktopNotification('Tillwick — Daily Report Ready', text).catch(() => undefined);
  await recomputeCustomerSegments().catch(() => undefined);
  window.dispatchEvent(new CustomEvent('dailyReportReady', { detail: { text } }));
}

export function startDailyScheduler(readReportTime: () => string, readAutoReport: () => boolean): void {
  if (running) {
    clearInterval(running.timer);
    document.removeEventListener('visibilitychange', running.onVisibility);
  }
  if (typeof Notification !== 'undefined' && Notification.permission === 'default')
    void Notification.requestPermission().catch(() => undefined);
  const tick = () => {
    if (document.hidden || !readAutoReport()) return;
    void dailySchedulerTick(readReportTime(), true);
  };
  const onVisibility = () => {
    if (!document.hidden) tick();
  };
  document.addEventListener('visibilitychange', onVisibility);
  running = { timer: setInterval(tick, tickEveryMs), onVisibility };
}
