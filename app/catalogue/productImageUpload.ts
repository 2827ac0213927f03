// The picture panel's upload and removal, with their limits and messages.
import { confirmDialog } from '../frame/confirmDialog';
import { showToast } from '../frame/toast';
import { deleteProductImage, generateImageKey, saveProductImage } from './productImageService';
import { updateProduct } from './productService';

export const maxUploadBytes = 5 * 1024 * 1024;

export interface PictureOwner {
  id?: number;
  image_key?: string | null;
}

// The key the picture was stored under, or nothing when it was refused or failed. A product
// with an id gets the key at once; a new one has it saved with the form.
export async function uploadProductImage(product: PictureOwner, file: File | undefined): Promise<string | undefined> {
  if (!file) return undefined;
  if (file.size > maxUploadBytes) {
    showToast('Image too large (max 5MB)', 'error');
    return undefined;
  }
  if (!file.type.startsWith('image/')) {
    showToast('Only image files allowed', 'error');
    return undefined;
  }
  try {
    const key = product.image_key || generateImageKey();
    await saveProductImage(key, file);
    if (product.id !== undefined) await updateProduct(product.id, { image_key: key });
    showToast('Image uploaded', 'success');
    return key;
  } catch {
    showToast('Upload failed', 'error');
    return undefined;
  }
}

// True when the picture was removed.
export async function removeProductImage(product: PictureOwner): Promise<boolean> {
  if (!product.image_key) return false;
  if (!(await confirmDialog('Remove this product image?', 'Remove Image'))) return false;
  try {
    await deleteProductImage(product.image_key);
    if (product.id !== undefined) await updateProduct(product.id, { image_key: '' });
    showToast('Image removed', 'info');
    return true;
  } catch {
    showToast('Failed to remove image', 'error');
    return false;
  }
}
