// A product's picture in a list or gallery cell.
import { Package } from 'lucide-preact';
import { useProductImageUrl } from './useProductImageUrl';

export function InventoryThumbnail({ imageKey, size = 24 }: { imageKey: string | null | undefined; size?: number }) {
  const url = useProductImageUrl(imageKey);
  return url ? (
    <img class="inventory-thumbnail" src={url} alt="" />
  ) : (
    <Package size={size} class="inventory-no-picture" />
  );
}
