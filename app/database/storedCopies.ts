// The three stored copies of the database image, each with its own reading, writing and log lines.
import { base64ToBytes } from '../core/base64';
import { invoke } from '../core/host';
import { inImageWorker } from './imageWorker';
import { loadFromIndexedDb, saveToIndexedDb } from './indexedDb';

export const DATABASE_FILE = 'tillwick.sqlite';
export const APP_CONFIG_BASE_DIR = 13; // the per-user application-configuration folder
export const LOCAL_STORAGE_KEY = 'tillwick_db';
const LOCAL_STORAGE_LIMIT = 2 * 1024 * 1024; // images of this size or more are not kept there

export interface StoredCopy {
  readonly name: 'file' | 'indexedDB' | 'localStorage';
  // The stored bytes, or nothing when this copy has none. Rejects when the copy exists but
  // cannot be read: then nothing may write over it (failures are logged here).
  read(): Promise<Uint8Array | undefined>;
  // Called once the bytes read from this copy have been opened as the database.
  loaded?(bytes: Uint8Array): Promise<void>;
  // Writes the image; a failure is logged here and then rejects.
  write(image: SaveImage): Promise<void>;
}

// The image a save writes. A copy that hands the bytes to the image worker puts back the array
// they come back in; the host's file copy marks the image once the file holds it.
export interface SaveImage {
  bytes: Uint8Array;
  inFile?: boolean;
}

// Runs the job in the image worker and puts back the bytes that come back with its answer.
async function inWorker(kind: 'indexedDb' | 'base64', image: SaveImage) {
  const answer = await inImageWorker({ kind, bytes: image.bytes });
  image.bytes = answer.bytes;
  return answer;
}

const fileOptions = { baseDir: APP_CONFIG_BASE_DIR };

export const hostFileCopy: StoredCopy = {
  name: 'file',
  // The host answers the file's bytes as an array, or null only when there is no such file; any
  // other failure (refused, not a regular file, no permission) means a file this run must leave
  // as it is, and the start stops there (see initDatabase).
  async read() {
    const contents = await invoke<unknown>('plugin:fs|read_file', { path: DATABASE_FILE, options: fileOptions });
    if (contents !== null && !(contents instanceof Uint8Array)) throw new Error('the host answered no bytes');
    console.info(
      contents ? '[DB] Loaded from disk' : '[DB] Disk not found or inaccessible, trying localStorage fallbacks',
    );
    return contents ?? undefined;
  },
  // The bytes themselves travel to the host, which writes them as they are.
  async write(image) {
    try {
      await invoke('plugin:fs|write_file', { path: DATABASE_FILE, contents: image.bytes, options: fileOptions });
      image.inFile = true;
      console.info('[DB] Saved to disk');
    } catch (error) {
      console.error('[DB] Disk save failed:', error);
      throw error;
    }
  },
};

// Inside the host, the IndexedDB copy of an image the file holds is put by the host's hidden page,
// in a process of its own (app/database/imageKeeper.ts); where it cannot, the page puts it.
async function putFromFile({ bytes }: SaveImage): Promise<boolean> {
  try {
    await invoke('copy_file_to_indexeddb', { path: DATABASE_FILE, options: fileOptions, length: bytes.length });
    return true;
  } catch (error) {
    console.warn('[DB] The host did not copy the file to IndexedDB; the page puts the image itself:', error);
    return false;
  }
}

export const indexedDbCopy: StoredCopy = {
  name: 'indexedDB',
  async read() {
    const bytes = await loadFromIndexedDb();
    if (bytes) console.info('[DB] Loaded from IndexedDB');
    return bytes;
  },
  async write(image) {
    if (image.inFile && (await putFromFile(image))) {
      console.info('[DB] Sync: IndexedDB updated');
      return;
    }
    const { error } = await inWorker('indexedDb', image);
    if (error !== undefined) {
      console.error('[DB] IndexedDB sync failed:', error);
      throw new Error(error);
    }
    console.info('[DB] Sync: IndexedDB updated');
  },
};

// The localStorage copy, which keeps only images smaller than `limit` bytes.
export function localStorageCopyBelow(limit: number): StoredCopy {
  return {
    name: 'localStorage',
    async read() {
      const text = localStorage.getItem(LOCAL_STORAGE_KEY);
      if (text === null) return undefined;
      try {
        return base64ToBytes(text);
      } catch (error) {
        console.warn('[DB] localStorage migration failed:', error);
        return undefined;
      }
    },
    // A copy found only here moves to IndexedDB; the key goes once IndexedDB holds it.
    async loaded(bytes) {
      console.info('[DB] Migrated from localStorage');
      try {
        await saveToIndexedDb(bytes);
        localStorage.removeItem(LOCAL_STORAGE_KEY);
      } catch (error) {
        console.warn('[DB] localStorage migration failed:', error);
      }
    },
    async write(image) {
      if (image.bytes.length >= limit) return;
      try {
        const { text, error } = await inWorker('base64', image);
        if (text === undefined) throw new Error(error);
        localStorage.setItem(LOCAL_STORAGE_KEY, text);
      } catch (error) {
        console.warn('[DB] localStorage write failed:', error);
        throw error;
      }
    },
  };
}

export const localStorageCopy = localStorageCopyBelow(LOCAL_STORAGE_LIMIT);
