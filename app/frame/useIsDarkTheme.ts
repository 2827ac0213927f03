// Whether the element should take dark pictures; for `system` it follows the OS preference live.
import { useEffect, useState } from 'preact/hooks';
import { ThemeStore, darkSchemeQuery, darkThemeIds, prefersDarkScheme } from './ThemeStore';
import { useStore } from './useStore';

export function useIsDarkTheme(): boolean {
  const theme = useStore(ThemeStore, (state) => state.theme);
  const [systemDark, setSystemDark] = useState(prefersDarkScheme);
  useEffect(() => {
    if (theme !== 'system' || typeof matchMedia !== 'function') return;
    const query = matchMedia(darkSchemeQuery);
    const follow = () => setSystemDark(query.matches);
    follow();
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [theme]);
  if (theme === 'system') return systemDark;
  return darkThemeIds.includes(theme);
}
