// A product's picture in 32 px, opened full-window by a click; a faint package icon without one.
import { Package } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { useProductImageUrl } from '../catalogue/useProductImageUrl';
import { Dialog } from '../frame/Dialog';

export function ProductThumbnail({ imageKey }: { imageKey: string | null }) {
  const url = useProductImageUrl(imageKey);
  const [open, setOpen] = useState(false);
  if (!url)
    return (
      <div class="product-thumb">
        <Package size={16} />
      </div>
    );
  const close = () => setOpen(false);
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
        // Clicks stop here: the thumbnail sits in a search row whose click adds the product.
        <div onClick={(event) => event.stopPropagation()}>
          <Dialog label="Product picture" overlayClass="modal-overlay picture-overlay" onOverlayClick={close}>
            <img src={url} alt="" onClick={close} />
          </Dialog>
        </div>
      )}
    </>
  );
}
