// Opening the database at start from the first usable stored copy, and saving the whole image
// to every copy after each change.
import {
  type ExportedImage,
  exportImageForSave,
  keepSaveBuffer,
  loadCore,
  onDataChanged,
  openImage,
} from '../core/core';
import { invoke, isDesktopHost } from '../core/host';
import { runDatabaseCommand } from './commands';
import { saveToIndexedDb } from './indexedDb';
import {
  APP_CONFIG_BASE_DIR,
  DATABASE_FILE,
  hostFileCopy,
  indexedDbCopy,
  localStorageCopy,
  type SaveImage,
  type StoredCopy,
} from './storedCopies';

const fileOptions = { baseDir: APP_CONFIG_BASE_DIR };

// Decided once: outside the host the database file is neither read nor written.
const insideHost = isDesktopHost();
const copies: StoredCopy[] = insideHost
  ? [hostFileCopy, indexedDbCopy, localStorageCopy]
  : [indexedDbCopy, localStorageCopy];

interface FailedCopy {
  copy: StoredCopy;
  bytes: Uint8Array;
  error: unknown;
  // The IndexedDB key its bytes are kept under, unless they could not be kept there.
  keptAs?: string;
}

// The digests, separated by spaces, of the images the first copy may hold: a copy with these
// very bytes was checked when this system opened or made it, and is not checked again. While a
// save writes the first copy, the image being written is named beside what the copy held, so a
// window closed during the write finds the file as last saved whichever it holds.
export const SAVED_DIGEST_KEY = 'tillwick_db_digest';

// What the first copy holds, as far as this page knows: at most the two images named at start.
let firstCopyDigests: string[] = [];

function savedDigest(): string {
  try {
    return localStorage.getItem(SAVED_DIGEST_KEY) ?? '';
  } catch {
    return '';
  }
}

function recordSavedDigests(digests: readonly string[]): void {
  try {
    localStorage.setItem(SAVED_DIGEST_KEY, digests.join(' '));
  } catch (error) {
    // Without it the next start checks the image in full, as for any other.
    console.warn('[DB] Could not record the saved image digest:', error);
  }
}

let databaseOpen = false;
// Copies that could not be read, or whose unusable image could not be kept aside; saves leave
// them as they are.
const untouchable = new Set<StoredCopy>();

export interface OpenedImage {
  copy?: StoredCopy;
  failed: FailedCopy[];
}

// The store file exists but cannot be read. Inside the host nothing opens then: an empty store
// in its place would sell under bill numbers the real one has used, and those sales would be in
// no copy once the file is read again.
export class StoreFileUnreadable extends Error {
  constructor(readonly reason: unknown) {
    super(
      `Tillwick cannot read its store file (${errorText(reason)}). Nothing can be sold until it can: ` +
        'put the file right (its owner or permissions, say) and start Tillwick again.',
    );
    this.name = 'StoreFileUnreadable';
  }
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

const copyNames: Record<StoredCopy['name'], string> = {
  file: `file ${DATABASE_FILE}`,
  indexedDB: 'IndexedDB copy',
  localStorage: 'localStorage copy',
};

// Every stored copy was there and refused. Nothing opens: a new store in their place would sell
// under bill numbers they hold, and the next save would put it over the file. Only the owner's
// choice on the stop screen starts one (startNewStore).
export class StoreRefused extends Error {
  constructor(readonly refused: readonly FailedCopy[]) {
    const told = refused.map(({ copy, error, keptAs }) => {
      const kept = keptAs
        ? `its bytes are kept in IndexedDB as ${keptAs}`
        : 'it could not be kept aside, so nothing will write over it';
      const left = copy.name === 'file' ? ', and the file is left as it is' : '';
      return `The ${copyNames[copy.name]} was refused (${errorText(error)}): ${kept}${left}.`;
    });
    super(
      `Database load failed: Tillwick cannot open its store, and nothing can be sold until it can. ${told.join(' ')}`,
    );
    this.name = 'StoreRefused';
  }
}

// Tries the copies in order; an unusable image (empty, not SQLite, damaged, or refusing the
// schema) does not win over the next copy, and is kept aside before anything can replace it.
// The copies are read while `coreLoaded` is still pending; its failure ends the search.
export async function openFirstUsableCopy(
  candidates: readonly StoredCopy[],
  open: (bytes: Uint8Array) => void,
  coreLoaded: Promise<void> = Promise.resolve(),
): Promise<OpenedImage> {
  const failed: FailedCopy[] = [];
  for (const copy of candidates) {
    let bytes: Uint8Array | undefined;
    try {
      bytes = await copy.read();
    } catch (error) {
      untouchable.add(copy);
      if (copy.name === 'file') throw new StoreFileUnreadable(error);
      continue;
    }
    if (!bytes) continue;
    await coreLoaded;
    try {
      open(bytes);
    } catch (error) {
      console.warn(`[DB] The ${copy.name} copy cannot be used:`, error);
      failed.push({ copy, bytes, error, keptAs: await keepAside(copy, bytes) });
      continue;
    }
    await copy.loaded?.(bytes);
    return { copy, failed };
  }
  return { failed };
}

// An unusable image is stored under a key of its own, which is answered; where that fails, this
// page never writes over that copy.
export async function keepAside(copy: StoredCopy, bytes: Uint8Array, now = Date.now()): Promise<string | undefined> {
  const key = `unusable_${copy.name}_${now}`;
  try {
    await saveToIndexedDb(bytes, key);
    console.warn(`[DB] Kept the unusable ${copy.name} copy in IndexedDB as ${key}`);
    return key;
  } catch (error) {
    untouchable.add(copy);
    console.error(`[DB] Could not keep the unusable ${copy.name} copy; it will not be overwritten:`, error);
    return undefined;
  }
}

// Opens, seeds and migrates the database. Fails when the core cannot be loaded, with
// StoreFileUnreadable when the host's store file exists but cannot be read, and with
// StoreRefused when every stored copy there is was refused.
export async function initDatabase(): Promise<void> {
  // The core compiles while the first copy is read.
  const coreLoaded = loadCore();
  coreLoaded.catch(() => {}); // reported below, or not needed when the file stops the start
  const digest = savedDigest();
  firstCopyDigests = digest.split(' ').filter(Boolean).slice(0, 2);
  let opened: OpenedImage;
  try {
    opened = await openFirstUsableCopy(copies, (bytes) => openImage(bytes, digest), coreLoaded);
  } catch (error) {
    if (error instanceof StoreFileUnreadable)
      console.error('[DB] The store file cannot be read; nothing is opened:', error.reason);
    throw error;
  }
  const { copy, failed } = opened;
  await coreLoaded;
  if (!copy && failed.length > 0) {
    const refused = new StoreRefused(failed);
    console.error('[DB] Every stored copy was refused; nothing is opened:', refused.message);
    throw refused;
  }
  if (!copy) runDatabaseCommand('db.createNew');
  startSaving();
}

// The owner's choice on the stop screen: a new store in place of the refused copies, its bills
// numbered on from theirs. Inside the host the refused file first gets a name of its own beside
// itself, which is answered; should that fail, nothing is started and the file stays.
export async function startNewStore(refused: StoreRefused): Promise<string | undefined> {
  let keptFile: string | undefined;
  if (refused.refused.some(({ copy }) => copy.name === 'file')) {
    keptFile = await invoke<string>('plugin:fs|keep_aside', { path: DATABASE_FILE, options: fileOptions });
    console.warn(`[DB] Kept the refused file beside itself as ${keptFile}`);
    untouchable.delete(hostFileCopy); // its name is free now, whatever became of its IndexedDB key
  }
  runDatabaseCommand('db.createAfterRefusal');
  console.warn('[DB] A new store was started in place of the refused one');
  startSaving();
  return keptFile;
}

function startSaving(): void {
  databaseOpen = true;
  // The start's save runs once the first screen can show, since a year's image takes a while to
  // write; it holds whatever the rest of the start-up wrote before it.
  setTimeout(() => {
    onDataChanged(() => void saveDatabase());
    void saveDatabase();
  }, 0);
}

// One save as its requesters see it: `firstCopy` settles once the first stored copy holds the
// image (rejecting with that copy's failure), `done` once every copy has been tried (never
// rejects).
export interface SaveRun {
  firstCopy: Promise<void>;
  done: Promise<void>;
}

export interface SaveQueue {
  // Starts a save, or asks for the one further save when one runs.
  request(): SaveRun;
  // The save that holds every change made so far, if one is running or due.
  latest(): SaveRun | undefined;
}

// A rejection nobody may be waiting for is still not reported as unhandled.
function quiet(run: SaveRun): SaveRun {
  run.firstCopy.catch(() => {});
  return run;
}

// Saves never overlap. A request during a save is answered by exactly one further save, which
// contains every change made before it starts; all such requests complete with it.
export function createSaveQueue(saveOnce: () => SaveRun): SaveQueue {
  let running: SaveRun | undefined;
  let following: SaveRun | undefined;
  const request = (): SaveRun => {
    if (!running) {
      const run = saveOnce();
      running = quiet({ firstCopy: run.firstCopy, done: run.done.finally(() => (running = undefined)) });
      return running;
    }
    if (!following) {
      const next = running.done.then(() => {
        following = undefined;
        return request();
      });
      following = quiet({ firstCopy: next.then((run) => run.firstCopy), done: next.then((run) => run.done) });
    }
    return following;
  };
  return { request, latest: () => following ?? running };
}

// One save: the export happens at once, before anything else can run; the copies follow, the
// digest of the image named as the first copy's before that copy is written.
// Without `firstWritable` the first copy is not among the targets (it may not be written), and
// the save never counts as in the first copy.
export function saveImageToCopies(
  export_: () => ExportedImage,
  targets: readonly StoredCopy[],
  firstWritable = true,
): SaveRun {
  let image: ExportedImage;
  try {
    image = export_();
  } catch (error) {
    console.error('Database export failed:', error);
    return quiet({ firstCopy: Promise.reject(error), done: Promise.resolve() });
  }
  let firstWritten!: (failure?: { error: unknown }) => void;
  const firstCopy = new Promise<void>((resolve, reject) => {
    firstWritten = (failure) => (failure ? reject(failure.error) : resolve());
  });
  const saved: SaveImage = { bytes: image.bytes };
  const length = image.bytes.length;
  const before = firstCopyDigests;
  const done = (async () => {
    const { digest } = image;
    recordSavedDigests([digest, ...before.filter((named) => named !== digest)]);
    if (targets.length === 0 || !firstWritable)
      firstWritten({ error: new Error('the first stored copy cannot be written') });
    for (const [index, copy] of targets.entries()) {
      try {
        // A worker that failed holding the bytes has lost them; nothing short is ever written.
        if (saved.bytes.length !== length) throw new Error('the image was lost on its way to a copy');
        await copy.write(saved);
        if (index === 0 && firstWritable) {
          firstCopyDigests = [digest];
          recordSavedDigests(firstCopyDigests);
          firstWritten();
        }
      } catch (error) {
        if (index === 0 && firstWritable) {
          recordSavedDigests(before); // the copy holds what it held
          firstWritten({ error });
        }
      }
    }
    keepSaveBuffer(saved.bytes);
  })();
  return quiet({ firstCopy, done });
}

// The copies a save may write over.
export function writableCopies(candidates: readonly StoredCopy[]): StoredCopy[] {
  return candidates.filter((copy) => !untouchable.has(copy));
}

const saves = createSaveQueue(() =>
  databaseOpen
    ? saveImageToCopies(exportImageForSave, writableCopies(copies), !untouchable.has(copies[0]))
    : { firstCopy: Promise.resolve(), done: Promise.resolve() },
);

export const saveDatabase = (): Promise<void> => saves.request().done;

// Puts the core back to what the first stored copy holds, undoing every change it was not given:
// true once done, false when that copy holds nothing or cannot be read or opened (the core is
// then as it was).
export async function reopenFirstCopy(): Promise<boolean> {
  const [first] = copies;
  let bytes: Uint8Array | undefined;
  try {
    bytes = await first.read();
  } catch (error) {
    console.error('[DB] The first copy cannot be read back:', error);
  }
  if (!bytes) return false;
  try {
    openImage(bytes, savedDigest());
  } catch (error) {
    console.error('[DB] The first copy cannot be opened again:', error);
    return false;
  }
  runDatabaseCommand('db.endLoad');
  return true;
}

// Settles once the first stored copy (the file inside the host, else IndexedDB) holds every change
// made so far; rejects with that copy's failure. Each change has already asked for its save.
export function firstCopySaved(): Promise<void> {
  return saves.latest()?.firstCopy ?? Promise.resolve();
}
