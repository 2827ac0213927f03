import { afterEach, describe, expect, it, vi } from 'vitest';
import { autoPrintScript, sendToPrinter, withAutoPrint } from './printHandOff';
import { eventually } from '../testWaits';
import { type Toast, subscribeToToasts } from '../frame/toast';

afterEach(() => {
  delete window.__TILLWICK_HOST__;
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('withAutoPrint', () => {
  it.each([
    ['before the first </body>', '<body>a</body><body>b</body>', `<body>a${autoPrintScript}</body><body>b</body>`],
    ['nowhere without </body>', '<p>a</p>', '<p>a</p>'],
  ])('puts the script %s', (_, page, printed) => expect(withAutoPrint(page)).toBe(printed));
});

describe('sendToPrinter', () => {
  const page = '<!DOCTYPE html><html><body><div>Bill No: BILL-00007</div></body></html>';

  it('inside the host hands the page as built to open_print_html; a failure is logged and shown', async () => {
    const invoke = vi.fn().mockRejectedValue(new Error('chromium: Running as root without --no-sandbox'));
    window.__TILLWICK_HOST__ = { invoke };
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const toasts: Toast[] = [];
    const unsubscribe = subscribeToToasts((toast) => toasts.push(toast));
    const handedOver = sendToPrinter(page);
    expect(invoke).toHaveBeenCalledWith('open_print_html', { html: page });
    expect(document.querySelector('iframe')).toBeNull();
    expect(await handedOver).toBe(false);
    expect(logged).toHaveBeenCalledWith('[print] open_print_html failed:', expect.any(Error));
    expect(toasts).toEqual([
      expect.objectContaining({
        message: 'Print failed: chromium: Running as root without --no-sandbox',
        type: 'error',
      }),
    ]);
    unsubscribe();
    logged.mockRestore();
  });

  it('inside the host settles once the host has answered', async () => {
    let answer: (value: null) => void = () => undefined;
    window.__TILLWICK_HOST__ = { invoke: vi.fn(() => new Promise((resolve) => (answer = resolve))) };
    let settled: boolean | undefined;
    void sendToPrinter(page).then((handed) => (settled = handed));
    await Promise.resolve();
    expect(settled).toBeUndefined();
    answer(null);
    await eventually(() => expect(settled).toBe(true));
  });

  it('elsewhere writes the page with its print script into a hidden frame that goes after 120 s', () => {
    vi.useFakeTimers();
    sendToPrinter(page);
    sendToPrinter(page);
    const frames = document.querySelectorAll('iframe');
    expect(frames).toHaveLength(2);
    const [frame] = frames;
    expect(frame.style.position).toBe('absolute');
    expect(frame.style.top).toBe('-9999px');
    expect([frame.style.width, frame.style.height]).toEqual(['1px', '1px']);
    expect(frame.contentDocument?.body.textContent).toContain('Bill No: BILL-00007');
    // The print script is a file of the page's origin, which the page's policy lets run.
    expect(frame.contentDocument?.querySelector('script')?.getAttribute('src')).toMatch(/^\/.*printFrame[^/]*\.js\b/);
    vi.advanceTimersByTime(119_999);
    expect(document.querySelectorAll('iframe')).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(document.querySelectorAll('iframe')).toHaveLength(0);
  });

  it('uses a hidden frame on a mobile host', () => {
    window.__TILLWICK_HOST__ = { invoke: vi.fn() };
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (iPad; CPU OS 17_0)');
    sendToPrinter(page);
    expect(window.__TILLWICK_HOST__.invoke).not.toHaveBeenCalled();
    expect(document.querySelectorAll('iframe')).toHaveLength(1);
    vi.restoreAllMocks();
  });
});
