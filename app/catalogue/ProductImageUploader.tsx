// The product form's picture panel: the picture or its state, an upload pill and a remove button.
import { ImageIcon, Upload, X } from 'lucide-preact';
import { useRef, useState } from 'preact/hooks';
import { type PictureOwner, removeProductImage, uploadProductImage } from './productImageUpload';
import { useProductImageUrl } from './useProductImageUrl';

interface ProductImageUploaderProps {
  product: PictureOwner;
  onUploaded: (key: string) => void;
  onRemoved: () => void;
  // Told of each upload as it starts, with its key to come (none when it is refused or fails).
  onUploadStarted?: (upload: Promise<string | undefined>) => void;
}

export function ProductImageUploader(props: ProductImageUploaderProps) {
  const { product, onUploaded, onRemoved, onUploadStarted } = props;
  const url = useProductImageUrl(product.image_key);
  const [uploading, setUploading] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);

  async function upload(input: HTMLInputElement) {
    setUploading(true);
    try {
      const running = uploadProductImage(product, input.files?.[0]);
      onUploadStarted?.(running);
      const key = await running;
      if (key) onUploaded(key);
    } finally {
      setUploading(false);
      // The same file may be picked again.
      input.value = '';
    }
  }

  return (
    <div class="product-image-panel">
      {url ? (
        <img class="product-image-picture" src={url} alt="" />
      ) : url === undefined ? (
        <div class="product-image-state">Loading…</div>
      ) : (
        <div class="product-image-state">
          <ImageIcon size={32} class="product-image-icon" />
          No image
        </div>
      )}
      <button type="button" class="product-image-upload" disabled={uploading} onClick={() => chooser.current?.click()}>
        <Upload size={14} /> {uploading ? 'Uploading…' : 'Upload'}
      </button>
      <input
        ref={chooser}
        id="product-image-input"
        type="file"
        accept="image/*"
        class="product-image-input"
        onChange={(event) => void upload(event.currentTarget)}
      />
      {url && (
        <button
          type="button"
          class="product-image-remove"
          title="Remove image"
          onClick={async () => {
            if (await removeProductImage(product)) onRemoved();
          }}
        >
          <X size={14} />
        </button>
      )}
    </div>
  );
}
