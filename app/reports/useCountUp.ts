// A figure that counts up from 0 to its target over `durationMs`, one display frame at a time.
import { useEffect, useState } from 'preact/hooks';

export function useCountUp(target: number, durationMs = 1000): number {
  const [shown, setShown] = useState(0);
  useEffect(() => {
    if (target === 0) {
      setShown(0);
      return;
    }
    setShown(0);
    let frame = 0;
    let startedAt: number | undefined;
    const step = (now: number) => {
      startedAt ??= now;
      const fraction = Math.min((now - startedAt) / durationMs, 1);
      setShown(Math.floor(fraction * target));
      if (fraction < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target, durationMs]);
  return shown;
}
