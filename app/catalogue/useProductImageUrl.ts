// A view of a product's picture: undefined while it loads, null when there is none. The URL is
// shared with every other view of the key and follows a new picture saved under it.
import { useEffect, useState } from 'preact/hooks';
import { getProductImageUrl, releaseProductImageUrl, watchProductImage } from './productImageService';

export function useProductImageUrl(key: string | null | undefined): string | null | undefined {
  const [url, setUrl] = useState<string | null | undefined>(key ? undefined : null);
  const [version, setVersion] = useState(0);

  useEffect(() => {
    if (!key) {
      setUrl(null);
      return;
    }
    let shown = true;
    let held: string | null | undefined;
    setUrl(undefined);
    void getProductImageUrl(key).then((loaded) => {
      held = loaded;
      if (shown) setUrl(loaded);
      else releaseProductImageUrl(key, loaded);
    });
    const unwatch = watchProductImage(key, () => setVersion((count) => count + 1));
    return () => {
      shown = false;
      unwatch();
      if (held !== undefined) releaseProductImageUrl(key, held);
    };
  }, [key, version]);

  return url;
}
