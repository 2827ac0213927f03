// The built-in store pictures and the variants the settings offer for `store_logo_variant`.
import logoDark from '../../assets/logos/logo-dark.svg';
import logoGreen from '../../assets/logos/logo-green.svg';
import logoLight from '../../assets/logos/logo-light.svg';
import logoTeal from '../../assets/logos/logo-teal.svg';

export type LogoVariantId = 'auto' | 'light' | 'dark' | 'green' | 'teal';

export interface LogoVariant {
  id: LogoVariantId;
  label: string;
  src: string;
}

export const logoVariantOptions: readonly LogoVariant[] = [
  { id: 'auto', label: 'Auto (theme-matched)', src: logoLight },
  { id: 'light', label: 'Light', src: logoLight },
  { id: 'dark', label: 'Dark', src: logoDark },
  { id: 'green', label: 'Green', src: logoGreen },
  { id: 'teal', label: 'Teal', src: logoTeal },
];

// A chosen variant wins; `auto` (or anything unknown) matches the theme.
export function builtInLogo(variant: string | undefined, darkTheme: boolean): string {
  const chosen = variant === 'auto' ? undefined : logoVariantOptions.find((option) => option.id === variant);
  return chosen?.src ?? (darkTheme ? logoDark : logoLight);
}
