// A product's picture in 32 px, opened full-window by a click; a faint package icon without one.
import { Package } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { useProductImageUrl } from '../catalogue/useProductImageUrl';

export function ProductThumbnail({ imageKey }: { imageKey: string | null }) {
  const url = useProductImageUrl(imageKey);
  const [open, setOpen] = useState(false);
  if (!url)
    return (
      <div class="product-thumb">
        <Package size={16} />
      </div>
    );
  return (
    <>
      <img
        class="product-thumb"
        src={url}
        alt=""
        onClick={(event) => {
          event.stopPropagation();
          setOpen(true);
        }}
      />
      {open && (
        <div class="modal-overlay picture-overlay" onClick={() => setOpen(false)}>
          <img src={url} alt="" />
        </div>
      )}
    </>
  );
}
