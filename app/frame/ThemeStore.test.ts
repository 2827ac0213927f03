import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeStore, applyStoredTheme, followTheme, themeStorageKey } from './ThemeStore';

function preferDark(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query === '(prefers-color-scheme: dark)',
    addEventListener() {},
    removeEventListener() {},
  }));
}

const rootTheme = () => document.documentElement.getAttribute('data-theme');

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  document.body.setAttribute('data-theme', 'stale');
  preferDark(false);
});
afterEach(() => vi.unstubAllGlobals());

describe('applyStoredTheme', () => {
  it.each([
    ['nothing stored', null, false, 'light'],
    ['text that is not JSON', '{theme', false, 'light'],
    ['JSON null', 'null', false, null],
    ['JSON without a theme', '{"state":{},"version":0}', false, null],
    ['a stored theme', '{"state":{"theme":"ocean"},"version":0}', false, 'ocean'],
    ['system with a dark preference', '{"state":{"theme":"system"},"version":0}', true, 'dark'],
    ['system with a light preference', '{"state":{"theme":"system"},"version":0}', false, 'light'],
  ])('%s', (_case, stored, dark, expected) => {
    if (stored !== null) localStorage.setItem(themeStorageKey, stored);
    preferDark(dark);
    applyStoredTheme();
    expect(rootTheme()).toBe(expected);
    expect(document.body.hasAttribute('data-theme')).toBe(false);
  });
});

describe('ThemeStore', () => {
  it('stores the theme as {state, version} and puts the resolved theme on the document', () => {
    const stop = followTheme();
    ThemeStore.getState().setTheme('emerald');
    expect(JSON.parse(localStorage.getItem(themeStorageKey)!)).toEqual({ state: { theme: 'emerald' }, version: 0 });
    expect([rootTheme(), document.body.getAttribute('data-theme')]).toEqual(['emerald', 'emerald']);
    preferDark(true);
    ThemeStore.getState().setTheme('system');
    expect([rootTheme(), document.body.getAttribute('data-theme')]).toEqual(['dark', 'dark']);
    stop();
  });

  it.each([
    ['{"state":{"theme":"ocean"},"version":0}', 'ocean'],
    ['{theme', 'system'],
    [null, 'system'],
  ])('starts from the stored value %s', async (stored, theme) => {
    if (stored !== null) localStorage.setItem(themeStorageKey, stored);
    vi.resetModules();
    const { ThemeStore: fresh } = await import('./ThemeStore');
    expect(fresh.getState().theme).toBe(theme);
  });
});
