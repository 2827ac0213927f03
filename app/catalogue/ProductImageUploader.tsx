// The product form's picture panel: upload, replace or remove the picture.
import { ImagePlus, Trash2 } from 'lucide-preact';
import { type PictureOwner, removeProductImage, uploadProductImage } from './productImageUpload';
import { InventoryThumbnail } from './InventoryThumbnail';

interface ProductImageUploaderProps {
  product: PictureOwner;
  onUploaded: (key: string) => void;
  onRemoved: () => void;
}

export function ProductImageUploader({ product, onUploaded, onRemoved }: ProductImageUploaderProps) {
  return (
    <div class="product-image-panel">
      <div class="product-image-box">
        <InventoryThumbnail imageKey={product.image_key} size={36} />
      </div>
      <label class="btn btn-secondary btn-sm">
        <ImagePlus size={14} /> Upload
        <input
          id="product-image-input"
          type="file"
          accept="image/*"
          class="customer-file-input"
          onChange={async (event) => {
            const input = event.currentTarget as HTMLInputElement;
            const key = await uploadProductImage(product, input.files?.[0]);
            input.value = '';
            if (key) onUploaded(key);
          }}
        />
      </label>
      {product.image_key && (
        <button
          class="btn btn-ghost btn-sm inventory-danger"
          onClick={async () => {
            if (await removeProductImage(product)) onRemoved();
          }}
        >
          <Trash2 size={14} /> Remove
        </button>
      )}
    </div>
  );
}
