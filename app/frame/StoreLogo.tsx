// The store's own logo, or a built-in picture when there is none or it fails to load.
import type { JSX } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { SettingsStore } from '../database/SettingsStore';
import { builtInLogo } from './logoVariants';
import { resolveImageSrc } from './resolveImageSrc';
import { useIsDarkTheme } from './useIsDarkTheme';
import { useStore } from './useStore';

interface StoreLogoProps {
  src: string;
  fallbackText?: string;
  size?: number;
  style?: JSX.CSSProperties;
  className?: string;
}

export function StoreLogo({ src, fallbackText = 'HVQ Tillwick', size = 32, style, className }: StoreLogoProps) {
  const [resolved, setResolved] = useState('');
  const [failed, setFailed] = useState(false);
  const variant = useStore(SettingsStore, (state) => state.get('store_logo_variant'));
  const darkTheme = useIsDarkTheme();

  useEffect(() => {
    let current = true;
    setFailed(false);
    setResolved('');
    void resolveImageSrc(src).then(
      (address) => current && setResolved(address),
      () => current && setResolved(''),
    );
    return () => {
      current = false;
    };
  }, [src]);

  const shown = resolved && !failed ? resolved : builtInLogo(variant, darkTheme);
  return (
    <img
      src={shown}
      alt={fallbackText}
      class={className}
      onError={() => shown === resolved && setFailed(true)}
      style={{
        objectFit: 'cover',
        display: 'block',
        width: `${size}px`,
        height: `${size}px`,
        borderRadius: `${size / 4}px`,
        flexShrink: 0,
        ...(typeof style === 'object' ? style : {}),
      }}
    />
  );
}
