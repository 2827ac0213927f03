// Product pictures, kept apart from the database in IndexedDB `tillwick-images`, store
// `product-images`, as {key, blob} with a JPEG blob. Every view of a key shares one object URL,
// released when the last view goes; saving or deleting a key drops it, and its views load anew.
export const imageDbName = 'tillwick-images';
export const imageStoreName = 'product-images';
export const maxPictureSide = 400;
export const jpegQuality = 0.7;

interface PictureRecord {
  key: string;
  blob: Blob;
}

export function openImageDb(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(imageDbName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(imageStoreName, { keyPath: 'key' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// One transaction on its own connection, closed on success and on failure.
async function inTransaction<T>(mode: IDBTransactionMode, work: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  const db = await openImageDb();
  try {
    return await new Promise<T>((resolve, reject) => {
      const transaction = db.transaction(imageStoreName, mode);
      const request = work(transaction.objectStore(imageStoreName));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB transaction aborted'));
    });
  } finally {
    db.close();
  }
}

function decodeImage(file: Blob): Promise<HTMLImageElement> {
  const source = URL.createObjectURL(file);
  return new Promise<HTMLImageElement>((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Failed to decode image'));
    image.src = source;
  }).finally(() => URL.revokeObjectURL(source));
}

export function scaledSize(width: number, height: number): [number, number] {
  if (width <= maxPictureSide && height <= maxPictureSide) return [width, height];
  const scale = Math.min(maxPictureSide / width, maxPictureSide / height);
  return [Math.round(width * scale), Math.round(height * scale)];
}

// JPEG has no transparency: the canvas is white first, or transparent pixels turn black.
export async function compressImage(file: Blob): Promise<Blob> {
  const image = await decodeImage(file);
  const [width, height] = scaledSize(image.naturalWidth, image.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Failed to encode image');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', jpegQuality));
  if (!blob) throw new Error('Failed to encode image');
  return blob;
}

export function generateImageKey(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

interface SharedUrl {
  url: Promise<string | null>;
  resolved?: string | null;
  views: number;
}

const sharedUrls = new Map<string, SharedUrl>();
const watchers = new Map<string, Set<() => void>>();

function forget(key: string, entry: SharedUrl): void {
  if (sharedUrls.get(key) === entry) sharedUrls.delete(key);
  void entry.url.then((url) => url && URL.revokeObjectURL(url));
}

// The key's picture changed: its URL goes, and every view of it is told to load again.
function dropSharedUrl(key: string): void {
  const entry = sharedUrls.get(key);
  if (entry) forget(key, entry);
  for (const watcher of watchers.get(key) ?? []) watcher();
}

async function readPictureUrl(key: string): Promise<string | null> {
  try {
    const record = await inTransaction<PictureRecord | undefined>('readonly', (store) => store.get(key));
    return record ? URL.createObjectURL(record.blob) : null;
  } catch {
    return null;
  }
}

// The shared URL of the key's picture, or null when there is none; counts as one view until
// `releaseProductImageUrl` with the same URL.
export function getProductImageUrl(key: string): Promise<string | null> {
  let entry = sharedUrls.get(key);
  if (!entry) {
    const created: SharedUrl = { url: readPictureUrl(key), views: 0 };
    void created.url.then((url) => (created.resolved = url));
    sharedUrls.set(key, (entry = created));
  }
  entry.views++;
  return entry.url;
}

// A release of a URL that a save or a delete has dropped already changes nothing.
export function releaseProductImageUrl(key: string, url: string | null): void {
  const entry = sharedUrls.get(key);
  if (!entry || entry.resolved !== url) return;
  if (--entry.views === 0) forget(key, entry);
}

// Calls `changed` whenever the key's picture is saved or deleted; returns the unsubscribe.
export function watchProductImage(key: string, changed: () => void): () => void {
  const set = watchers.get(key) ?? new Set();
  watchers.set(key, set.add(changed));
  return () => {
    set.delete(changed);
    if (set.size === 0) watchers.delete(key);
  };
}

export async function saveProductImage(key: string, file: Blob): Promise<string> {
  const blob = await compressImage(file);
  await inTransaction('readwrite', (store) => store.put({ key, blob } satisfies PictureRecord));
  dropSharedUrl(key);
  return key;
}

export async function deleteProductImage(key: string): Promise<void> {
  await inTransaction('readwrite', (store) => store.delete(key));
  dropSharedUrl(key);
}
