// The top bar's clock; it redraws itself alone, every second.
import { useEffect, useState } from 'preact/hooks';

const timeFormat = new Intl.DateTimeFormat('en-IN', {
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hour12: true,
});
const dateFormat = new Intl.DateTimeFormat('en-IN', { weekday: 'short', day: 'numeric', month: 'short' });

export function TopbarClock() {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 1_000);
    return () => clearInterval(timer);
  }, []);
  return (
    <div class="topbar-time">
      <span class="status-dot" />
      <span>{timeFormat.format(now)}</span>
      <span class="topbar-time-sep">|</span>
      <span class="topbar-date">{dateFormat.format(now)}</span>
    </div>
  );
}
