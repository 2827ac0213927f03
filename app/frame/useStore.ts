// Binds a component to part of a zustand store: it redraws only when the selected part changes
// (compared shallowly, so a selector may return a fresh object of fields).
import { useEffect, useReducer, useRef } from 'preact/hooks';
import type { StoreApi } from 'zustand/vanilla';
import { shallow } from 'zustand/vanilla/shallow';

export function useStore<S, T>(store: StoreApi<S>, select: (state: S) => T): T {
  const [, redraw] = useReducer((count: number) => count + 1, 0);
  const selected = select(store.getState());
  const latest = useRef({ select, selected });
  latest.current = { select, selected };
  useEffect(
    () =>
      store.subscribe((state) => {
        if (!shallow(latest.current.select(state), latest.current.selected)) redraw(0);
      }),
    [store],
  );
  return selected;
}
