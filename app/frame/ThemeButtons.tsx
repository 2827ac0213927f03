// The top bar's theme switcher: one button per top-bar theme, the current one marked active.
import { Contrast, Gem, type LucideIcon, Monitor, Moon, Sun, Waves } from 'lucide-preact';
import { type ThemeId, ThemeStore, topbarThemes } from './ThemeStore';
import { useStore } from './useStore';

const icons: Partial<Record<ThemeId, LucideIcon>> = {
  light: Sun,
  dark: Moon,
  ocean: Waves,
  emerald: Gem,
  'high-contrast': Contrast,
  system: Monitor,
};

export function ThemeButtons() {
  const theme = useStore(ThemeStore, (state) => state.theme);
  return (
    <div class="segmented-control" role="group" aria-label="Theme">
      {topbarThemes.map((option) => {
        const Icon = icons[option.id]!;
        return (
          <button
            key={option.id}
            type="button"
            class={option.id === theme ? 'segmented-item active' : 'segmented-item'}
            title={option.label}
            aria-label={option.label}
            aria-pressed={option.id === theme}
            onClick={() => ThemeStore.getState().setTheme(option.id)}
          >
            <Icon size={14} />
          </button>
        );
      })}
    </div>
  );
}
