// The end of a lazy list while rows remain (useLazyRows): reaching it draws the next page. In a
// table it is a row across `columns` cells; in a grid, a block.
import type { ComponentChildren, Ref, RefObject } from 'preact';

interface LazyRowsSentinelProps {
  sentinel: RefObject<HTMLElement | null>;
  columns?: number;
  class: string;
  children?: ComponentChildren;
}

export function LazyRowsSentinel({ sentinel, columns, class: className, children }: LazyRowsSentinelProps) {
  if (columns === undefined)
    return (
      <div ref={sentinel as Ref<HTMLDivElement>} class={className}>
        {children}
      </div>
    );
  return (
    <tr ref={sentinel as Ref<HTMLTableRowElement>}>
      <td colSpan={columns} class={className}>
        {children}
      </td>
    </tr>
  );
}
