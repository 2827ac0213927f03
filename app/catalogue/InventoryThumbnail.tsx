// A product's picture in a list or gallery cell; a grey box while it loads or when there is none.
import { useProductImageUrl } from './useProductImageUrl';

export function InventoryThumbnail({ imageKey }: { imageKey: string }) {
  const url = useProductImageUrl(imageKey);
  return url ? <img class="inventory-thumbnail" src={url} alt="" /> : <div class="inventory-thumbnail-pending" />;
}
