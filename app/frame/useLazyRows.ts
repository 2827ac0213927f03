// Long lists draw their rows in pages as the user scrolls towards the end; the list itself
// stays whole, so whatever counts or filters it sees every row.
import { useEffect, useRef, useState } from 'preact/hooks';

export const lazyPageSize = 100;

export function useLazyRows<T>(rows: readonly T[], pageSize = lazyPageSize) {
  const [count, setCount] = useState(pageSize);
  const sentinel = useRef<HTMLElement | null>(null);

  // A new list starts again from its first page.
  useEffect(() => setCount(pageSize), [rows, pageSize]);

  useEffect(() => {
    const element = sentinel.current;
    if (!element || count >= rows.length || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setCount((shown) => shown + pageSize);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [count, rows.length, pageSize]);

  return { visible: rows.slice(0, count), hasMore: count < rows.length, sentinel };
}
