// The desktop host's hidden page, in a web process of its own: it puts the database file the
// page has just saved into IndexedDB. The engine carries an IndexedDB put, even a worker's, over
// the main thread of the putting page's process, so a year's image held up the cashier's page
// when that page put it; here it holds up only this one.
import { invoke } from '../core/host';
import { saveToIndexedDb } from './indexedDb';

// Named so in the host (host/gtk/image_keeper.hpp), which calls the function once the event has
// said it is there: the engine may report the page loaded before its module has run.
export const KEEPER_FUNCTION = '__tillwickCopyFileToIndexedDb';
export const KEEPER_READY_EVENT = 'tillwick-keeper-ready';

// The file as a read names it, and the length of the image the page saved into it.
export interface FileCopyCall {
  path: string;
  options: Record<string, unknown>;
  length: number;
}

export async function copyFileToIndexedDb({ path, options, length }: FileCopyCall): Promise<null> {
  const bytes = await invoke<unknown>('plugin:fs|read_file', { path, options });
  if (!(bytes instanceof Uint8Array) || bytes.length !== length) {
    throw new Error('the file does not hold the image just saved');
  }
  await saveToIndexedDb(bytes);
  return null;
}

if (typeof window !== 'undefined') {
  Object.defineProperty(window, KEEPER_FUNCTION, { value: copyFileToIndexedDb });
  window.dispatchEvent(new Event(KEEPER_READY_EVENT));
}
