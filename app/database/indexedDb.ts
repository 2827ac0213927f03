// The IndexedDB copy of the image: database Tillwick_V2, store persistence, key sqlite_binary.
export const PERSISTENCE_DB = 'Tillwick_V2';
export const PERSISTENCE_STORE = 'persistence';
export const IMAGE_KEY = 'sqlite_binary';

// A new open for every access; the store is created when missing.
export function openPersistenceDb(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(PERSISTENCE_DB, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(PERSISTENCE_STORE)) {
        request.result.createObjectStore(PERSISTENCE_STORE);
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('IndexedDB open blocked'));
  });
}

// Completes once the read-write transaction has committed and the browser has synced it to disk:
// a sale counts as saved from then on, so the default durability, which may answer before the
// bytes are on disk, is not enough.
export async function saveToIndexedDb(bytes: Uint8Array, key: string = IMAGE_KEY): Promise<void> {
  const db = await openPersistenceDb();
  try {
    await new Promise<void>((resolve, reject) => {
      const tx = db.transaction(PERSISTENCE_STORE, 'readwrite', { durability: 'strict' });
      tx.objectStore(PERSISTENCE_STORE).put(bytes, key);
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error ?? new Error('IndexedDB transaction aborted'));
    });
  } finally {
    db.close();
  }
}

// The stored bytes, or nothing when they are missing or cannot be read.
export async function loadFromIndexedDb(key: string = IMAGE_KEY): Promise<Uint8Array | undefined> {
  try {
    const db = await openPersistenceDb();
    try {
      return await new Promise<Uint8Array | undefined>((resolve, reject) => {
        const request = db.transaction(PERSISTENCE_STORE, 'readonly').objectStore(PERSISTENCE_STORE).get(key);
        request.onsuccess = () => {
          const value: unknown = request.result;
          if (value instanceof Uint8Array) resolve(value);
          else if (value instanceof ArrayBuffer) resolve(new Uint8Array(value));
          else resolve(undefined);
        };
        request.onerror = () => reject(request.error);
      });
    } finally {
      db.close();
    }
  } catch {
    return undefined;
  }
}
