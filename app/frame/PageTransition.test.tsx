import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { PageTransition } from './PageTransition';

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

describe('PageTransition', () => {
  it('marks each change of page as entering, and two frames later as active again', async () => {
    const root = document.createElement('div');
    await act(() => render(<PageTransition pageKey="dashboard">first</PageTransition>, root));
    const frame = () => root.firstElementChild!;
    expect(frame().className).toBe('page-content page-transition-enter-active');
    await act(() => render(<PageTransition pageKey="billing">second</PageTransition>, root));
    expect([frame().className, frame().textContent]).toEqual(['page-content page-transition-enter', 'second']);
    await act(() => render(<PageTransition pageKey="billing">second, redrawn</PageTransition>, root));
    expect(frame().className).toBe('page-content page-transition-enter');
    await act(async () => {
      await nextFrame();
      await nextFrame();
      await nextFrame();
    });
    expect(frame().className).toBe('page-content page-transition-enter-active');
    await act(() => render(null, root));
  });
});
