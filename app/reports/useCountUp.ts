// A figure that counts up from 0 to its target over `durationMs`, one display frame at a time:
// in whole rupees to a whole target, in paise to one with paise, ending on the target itself.
import { useEffect, useState } from 'preact/hooks';

export function useCountUp(target: number, durationMs = 1000): number {
  const [shown, setShown] = useState(0);
  useEffect(() => {
    if (target === 0) {
      setShown(0);
      return;
    }
    setShown(0);
    const paise = Math.round(target * 100);
    const unit = paise % 100 === 0 ? 100 : 1;
    let frame = 0;
    let startedAt: number | undefined;
    const step = (now: number) => {
      startedAt ??= now;
      const fraction = Math.min((now - startedAt) / durationMs, 1);
      setShown(fraction < 1 ? (Math.trunc((fraction * paise) / unit) * unit) / 100 : target);
      if (fraction < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target, durationMs]);
  return shown;
}
