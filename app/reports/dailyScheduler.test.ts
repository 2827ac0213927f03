// The daily timer with fake timers: the report minute, the day marks, the readers read at each
// tick, the hidden page and one timer after restarts. Each test runs on a day of its own, since
// the day marks live as long as the page.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { dailySchedulerTick, startDailyScheduler } from './dailyScheduler';

const coupons = vi.hoisted(() => ({ runBirthdayCoupons: vi.fn(async () => 0) }));
const segments = vi.hoisted(() => ({ recomputeCustomerSegments: vi.fn(async () => undefined) }));
vi.mock('../customers/couponService', () => coupons);
vi.mock('../customers/customerService', () => segments);

process.env.TZ = 'Asia/Kolkata';

const shown: { title: string; body?: string; icon?: string }[] = [];
class FakeNotification {
  static permission: NotificationPermission = 'granted';
  static requestPermission = vi.fn(async () => FakeNotification.permission);
  onclick: (() => void) | null = null;
  constructor(title: string, options: NotificationOptions) {
    shown.push({ title, body: options.body, icon: options.icon });
  }
}
const reports: string[] = [];
const onReport = (event: Event) => reports.push((event as CustomEvent<{ text: string }>).detail.text);

let hidden = false;
const tick = () => vi.advanceTimersByTimeAsync(30_000);

beforeAll(loadCoreForTests);
beforeEach(() => {
  runDatabaseCommand('db.createNew');
  shown.length = 0;
  reports.length = 0;
  hidden = false;
  vi.stubGlobal('Notification', FakeNotification);
  vi.spyOn(document, 'hidden', 'get').mockImplementation(() => hidden);
  window.addEventListener('dailyReportReady', onReport);
  vi.useFakeTimers();
  coupons.runBirthdayCoupons.mockClear();
  segments.recomputeCustomerSegments.mockClear();
});
afterEach(() => {
  window.removeEventListener('dailyReportReady', onReport);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('the daily scheduler', () => {
  it('reports once at the set minute and issues birthday coupons at the first tick of the day', async () => {
    vi.setSystemTime(new Date('2026-02-01T19:59:10+05:30'));
    startDailyScheduler(
      () => '20:00',
      () => true,
    );
    await tick(); // 19:59:40
    expect(shown).toEqual([]);
    expect(coupons.runBirthdayCoupons).toHaveBeenCalledTimes(1);
    await tick(); // 20:00:10
    await tick(); // 20:00:40
    await tick(); // 20:01:10
    expect(shown).toEqual([{ title: 'Tillwick — Daily Report Ready', body: reports[0], icon: '/favicon.ico' }]);
    expect(reports[0].split('\n')).toEqual([
      '📊 Daily Report — 1/2/2026',
      '💰 Total Sales: ₹0',
      '🧾 Bills: 0 | Avg: ₹0',
      '💸 Total Commission: ₹0',
      expect.stringMatching(/^⚠️ \d+ items? low on stock$|^✅ All stock levels healthy$/),
    ]);
    expect(segments.recomputeCustomerSegments).toHaveBeenCalledTimes(1);
    expect(coupons.runBirthdayCoupons).toHaveBeenCalledTimes(1);
  });

  it('reads the settings at every tick and never reports a day twice', async () => {
    let time = '20:00';
    let on = false;
    vi.setSystemTime(new Date('2026-02-02T17:00:05+05:30'));
    startDailyScheduler(
      () => time,
      () => on,
    );
    await tick(); // 17:00:35, off: no birthday run either
    expect(coupons.runBirthdayCoupons).not.toHaveBeenCalled();
    on = true;
    time = '17:01';
    await tick(); // 17:01:05
    expect(reports).toHaveLength(1);
    expect(coupons.runBirthdayCoupons).toHaveBeenCalledTimes(1);
    // A later minute set after the report: nothing more that day.
    time = '17:02';
    await tick();
    await tick();
    expect(reports).toHaveLength(1);
    // A stored time without its leading zero never matches.
    vi.setSystemTime(new Date('2026-02-03T08:00:00+05:30'));
    await dailySchedulerTick('8:00', true);
    expect(reports).toHaveLength(1);
  });

  it('skips the minute while hidden and reports at once when the page shows again', async () => {
    vi.setSystemTime(new Date('2026-02-04T19:59:50+05:30'));
    startDailyScheduler(
      () => '20:00',
      () => true,
    );
    hidden = true;
    await tick(); // 20:00:20 hidden
    expect(reports).toEqual([]);
    expect(coupons.runBirthdayCoupons).not.toHaveBeenCalled();
    hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
    await vi.advanceTimersByTimeAsync(0);
    expect(reports).toHaveLength(1);
  });

  it('keeps one timer and one visibility trigger across restarts', async () => {
    vi.setSystemTime(new Date('2026-02-05T10:00:00+05:30'));
    const readOn = vi.fn(() => true);
    for (let start = 0; start < 3; start++) startDailyScheduler(() => '23:59', readOn);
    await tick();
    expect(readOn).toHaveBeenCalledTimes(1);
    document.dispatchEvent(new Event('visibilitychange'));
    expect(readOn).toHaveBeenCalledTimes(2);
  });

  it('asks for the permission when undecided and shows the report only when granted', async () => {
    FakeNotification.permission = 'default';
    FakeNotification.requestPermission.mockResolvedValueOnce('default').mockResolvedValueOnce('denied');
    try {
      vi.setSystemTime(new Date('2026-02-06T20:00:00+05:30'));
      await dailySchedulerTick('20:00', true);
      expect(FakeNotification.requestPermission).toHaveBeenCalled();
      expect(shown).toEqual([]);
      // The event and the segments go on without the notification.
      expect(reports).toHaveLength(1);
      expect(segments.recomputeCustomerSegments).toHaveBeenCalledTimes(1);
    } finally {
      FakeNotification.permission = 'granted';
    }
  });
});
