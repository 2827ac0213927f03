import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { SettingsStore } from '../database/SettingsStore';
import { builtInLogo, logoVariantOptions } from './logoVariants';
import { resolveImageSrc } from './resolveImageSrc';
import { StoreLogo } from './StoreLogo';
import { ThemeStore } from './ThemeStore';

const picture = (id: string) => logoVariantOptions.find((option) => option.id === id)!.src;

afterEach(() => {
  delete window.__TILLWICK_HOST__;
});

describe('built-in pictures', () => {
  it.each([
    ['green', false, 'green'],
    ['green', true, 'green'],
    ['teal', true, 'teal'],
    ['light', true, 'light'],
    ['auto', true, 'dark'],
    ['auto', false, 'light'],
    ['purple', true, 'dark'],
    [undefined, false, 'light'],
  ])('variant %s in a dark theme %s shows %s', (variant, dark, expected) => {
    expect(builtInLogo(variant, dark)).toBe(picture(expected));
  });

  it('are four distinct files', () => {
    expect(new Set(['light', 'dark', 'green', 'teal'].map(picture)).size).toBe(4);
  });
});

describe('resolveImageSrc', () => {
  it.each([
    ['', false, ''],
    ['   ', true, ''],
    ['data:image/png;base64,AAAA', true, 'data:image/png;base64,AAAA'],
    ['https://example.invalid/logo.png', true, 'https://example.invalid/logo.png'],
    ['blob:abc', true, 'blob:abc'],
    ['C:\\Shop\\logo.png', false, 'C:\\Shop\\logo.png'],
    // Inside the host a local path never becomes an address that serves local files.
    ['C:\\Shop\\logo.png', true, ''],
    ['/home/shop/logo.png', true, ''],
  ])('%s (inside the host: %s)', async (path, inHost, expected) => {
    if (inHost) window.__TILLWICK_HOST__ = { invoke: async () => null };
    expect(await resolveImageSrc(path)).toBe(expected);
  });
});

describe('StoreLogo', () => {
  let root: HTMLElement;
  const image = () => root.querySelector('img')!;
  const settle = () => act(async () => {});

  beforeEach(() => {
    root = document.createElement('div');
    SettingsStore.setState({ settings: { ...SettingsStore.getInitialState().settings } });
    ThemeStore.setState({ theme: 'dark' });
  });
  afterEach(() => act(() => render(null, root)));

  it('shows the built-in picture for the theme, then the chosen variant', async () => {
    await act(() => render(<StoreLogo src="" size={40} />, root));
    await settle();
    expect(image().getAttribute('src')).toBe(picture('dark'));
    expect(image().getAttribute('alt')).toBe('HVQ Tillwick');
    expect(image().style.width).toBe('40px');
    expect(image().style.borderRadius).toBe('10px');
    await act(() => void ThemeStore.setState({ theme: 'emerald' }));
    expect(image().getAttribute('src')).toBe(picture('light'));
    await act(() =>
      SettingsStore.setState({ settings: { ...SettingsStore.getState().settings, store_logo_variant: 'green' } }),
    );
    expect(image().getAttribute('src')).toBe(picture('green'));
  });

  it('shows a data URL itself and falls back when a picture fails to load', async () => {
    const logo = 'data:image/png;base64,iVBORw0KGgo=';
    await act(() => render(<StoreLogo src={logo} fallbackText="HVQ Green Mart" />, root));
    await settle();
    expect(image().getAttribute('src')).toBe(logo);
    expect(image().getAttribute('alt')).toBe('HVQ Green Mart');
    await act(() => void image().dispatchEvent(new Event('error')));
    expect(image().getAttribute('src')).toBe(picture('dark'));
    await act(() => render(<StoreLogo src="https://example.invalid/other.png" />, root));
    await settle();
    expect(image().getAttribute('src')).toBe('https://example.invalid/other.png');
  });
});

describe('StoreLogo under the system theme', () => {
  it('follows the operating system turning dark at once', async () => {
    const listeners: (() => void)[] = [];
    const query = {
      matches: false,
      addEventListener: (_type: string, listener: () => void) => listeners.push(listener),
      removeEventListener() {},
    };
    const original = window.matchMedia;
    window.matchMedia = (() => query) as unknown as typeof window.matchMedia;
    try {
      ThemeStore.setState({ theme: 'system' });
      SettingsStore.setState({ settings: { ...SettingsStore.getInitialState().settings } });
      const root = document.createElement('div');
      await act(() => render(<StoreLogo src="" />, root));
      expect(root.querySelector('img')!.getAttribute('src')).toBe(picture('light'));
      query.matches = true;
      await act(() => listeners.forEach((listener) => listener()));
      expect(root.querySelector('img')!.getAttribute('src')).toBe(picture('dark'));
      await act(() => render(null, root));
    } finally {
      window.matchMedia = original;
    }
  });
});
