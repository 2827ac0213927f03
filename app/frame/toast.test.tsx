import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showToast } from './toast';
import { ToastContainer } from './ToastContainer';
import { testScreen } from '../testScreen';

const { root } = testScreen();

const shown = () =>
  [...root.querySelectorAll('.toast-container .toast')].map((toast) => [toast.className, toast.textContent]);

beforeEach(() => {
  vi.useFakeTimers();
  act(() => render(<ToastContainer />, root));
});
afterEach(() => {
  vi.useRealTimers();
});

describe('toasts', () => {
  it('stack in the order raised and each leaves 3 s after its own arrival', () => {
    act(() => showToast('Saved', 'success'));
    act(() => void vi.advanceTimersByTime(400));
    act(() => showToast('Failed to save bill: disk full', 'error'));
    act(() => void vi.advanceTimersByTime(400));
    act(() => showToast('<b>plain</b>'));
    expect(shown()).toEqual([
      ['toast success', 'Saved'],
      ['toast error', 'Failed to save bill: disk full'],
      ['toast info', '<b>plain</b>'],
    ]);
    act(() => void vi.advanceTimersByTime(2_199));
    expect(shown()).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown().map(([, text]) => text)).toEqual(['Failed to save bill: disk full', '<b>plain</b>']);
    act(() => void vi.advanceTimersByTime(800));
    expect(shown()).toEqual([]);
  });

  it('number toasts from a page-wide counter and reach every host', () => {
    const second = document.createElement('div');
    act(() => render(<ToastContainer />, second));
    act(() => {
      showToast('one');
      showToast('two');
    });
    const keys = (host: HTMLElement) => host.querySelectorAll('.toast').length;
    expect([keys(root), keys(second)]).toEqual([2, 2]);
    act(() => render(null, second));
    act(() => showToast('three'));
    expect(keys(root)).toBe(3);
  });
});
