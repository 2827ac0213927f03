// Frames the routed screen and marks each change of page for the entry transition.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';

interface PageTransitionProps {
  pageKey: string;
  children: ComponentChildren;
}

export function PageTransition({ pageKey, children }: PageTransitionProps) {
  const [phase, setPhase] = useState('page-transition-enter-active');
  const shownKey = useRef(pageKey);
  useEffect(() => {
    if (shownKey.current === pageKey) return;
    shownKey.current = pageKey;
    setPhase('page-transition-enter');
    // Two frames, so that the entering state is painted before the transition starts.
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setPhase('page-transition-enter-active'));
    });
    return () => cancelAnimationFrame(frame);
  }, [pageKey]);
  return <div class={`page-content ${phase}`}>{children}</div>;
}
