// Owns the WebAssembly core: loads it once and offers the one synchronous `call`.
// Every subsystem's facade goes through here; screens never see JSON or the module.
import type { CoreModule, CoreModuleOptions, CorePlatform } from './coreModule';
import { pagePlatform } from './pagePlatform';

// The image calls answer in this form (a command's call says how it ended in its status).
type CoreAnswer<T> = { ok: T } | { error: string };

let module: CoreModule | undefined;
let loading: Promise<void> | undefined;
const platform: CorePlatform = { ...pagePlatform };
let changeListener: (() => void) | undefined;

export interface LoadCoreOptions {
  // The module's bytes; fetched from the page's origin when not given (tests pass them).
  wasmBinary?: ArrayBuffer | Uint8Array;
}

// Loads and starts the core; later calls share the first load.
export function loadCore(options: LoadCoreOptions = {}): Promise<void> {
  loading ??= (async () => {
    // The module's glue and its bytes are fetched side by side.
    const [{ default: factory }, wasmBinary] = await Promise.all([
      import('tillwick-core-wasm/tillwick_core.mjs'),
      options.wasmBinary ?? fetchWasm(),
    ]);
    const createTillwickCore = factory as (options: CoreModuleOptions) => Promise<CoreModule>;
    module = await createTillwickCore({
      wasmBinary,
      platform,
      print: (text) => console.info(text),
      printErr: (text) => console.warn(text),
    });
  })();
  loading.catch(() => (loading = undefined));
  return loading;
}

async function fetchWasm(): Promise<ArrayBuffer> {
  const { default: url } = await import('tillwick-core-wasm/tillwick_core.wasm?url');
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Could not load the application core (${response.status})`);
  return response.arrayBuffer();
}

// Replaces some of the page's callbacks, such as the money formatter once the currency service runs.
export function setCorePlatform(overrides: Partial<CorePlatform>): void {
  Object.assign(platform, overrides);
}

// Told after every call that changed data, so the image can be saved.
export function onDataChanged(listener: (() => void) | undefined): void {
  changeListener = listener;
}

// The engine's count of changes: equal readings mean every read answers as before (a write
// committed or another image opened makes it grow).
export function dataChangeCount(): number {
  return loaded()._tw_data_change_count();
}

// Before the core has loaded there is no database either, and callers are told so.
function loaded(): CoreModule {
  if (!module) throw new Error('Database not initialized. Call initDatabase() first.');
  return module;
}

// Names and arguments are written into one buffer kept in the module's memory; a call made
// from inside another (through a platform callback) or a large one gets a buffer of its own.
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const KEPT_BUFFER_LIMIT = 64 * 1024;
let kept = { pointer: 0, size: 0 };
let keptInUse = false;

// A buffer in the module's memory; its allocator answers 0 when the memory cannot grow, and a
// write there would overwrite the module's own data.
const MAX_ALLOCATION = 2 ** 31 - 1; // the allocator's size is a 32-bit int
function allocate(core: CoreModule, size: number): number {
  const pointer = size <= MAX_ALLOCATION ? core._tw_alloc(size) : 0;
  if (!pointer) throw new Error(`Not enough memory in the application core for ${size} bytes`);
  return pointer;
}

function withStrings<T>(core: CoreModule, first: string, second: string, use: (a: number, b: number) => T): T {
  const needed = 3 * (first.length + second.length) + 2; // UTF-8 takes at most 3 bytes a unit
  if (keptInUse || needed > KEPT_BUFFER_LIMIT) {
    const pointer = allocate(core, needed);
    try {
      return use(...writeStrings(core, pointer, needed, first, second));
    } finally {
      core._tw_free(pointer);
    }
  }
  if (needed > kept.size) {
    if (kept.pointer) core._tw_free(kept.pointer);
    const size = Math.min(KEPT_BUFFER_LIMIT, Math.max(needed, 2 * kept.size, 1024));
    kept = { pointer: 0, size: 0 }; // freed: not used again should the allocation fail
    kept = { pointer: allocate(core, size), size };
  }
  keptInUse = true;
  try {
    return use(...writeStrings(core, kept.pointer, kept.size, first, second));
  } finally {
    keptInUse = false;
  }
}

// Both strings as UTF-8, each ended by a zero byte; their addresses.
function writeStrings(
  core: CoreModule,
  pointer: number,
  size: number,
  first: string,
  second: string,
): [number, number] {
  const heap = core.HEAPU8; // read after any allocation, which may have grown the memory
  const end = pointer + size;
  const firstLength = encoder.encodeInto(first, heap.subarray(pointer, end)).written;
  heap[pointer + firstLength] = 0;
  const secondPointer = pointer + firstLength + 1;
  heap[secondPointer + encoder.encodeInto(second, heap.subarray(secondPointer, end)).written] = 0;
  return [pointer, secondPointer];
}

// The answer of the last export call, read with its length (no search for its end).
function lastAnswer(core: CoreModule, pointer: number): string {
  return decoder.decode(core.HEAPU8.subarray(pointer, pointer + core._tw_answer_size()));
}

function settle<T>(answerText: string): T {
  const answer = JSON.parse(answerText) as CoreAnswer<T>;
  if ('error' in answer) throw new Error(answer.error);
  return answer.ok;
}

// How a call ended (tw_call_status).
const REFUSED = 1;
const CHANGED = 2;

// Runs a named command of the core. A refused operation throws its message unchanged.
// Modules call through their typed command maps (commandMap.ts), not this directly.
export function call<T>(name: string, args: object = {}): T {
  const core = loaded();
  let status = 0;
  // The answer is the value's JSON text (or the refusal's message), its ending apart.
  const text = withStrings(core, name, JSON.stringify(args), (namePointer, argsPointer) => {
    const pointer = core._tw_call(namePointer, argsPointer);
    status = core._tw_call_status();
    return lastAnswer(core, pointer);
  });
  const value = JSON.parse(text) as T;
  if (status & CHANGED) changeListener?.();
  if (status & REFUSED) throw new Error(value as string);
  return value;
}

// Opens a stored image as the database (load sequence included); throws when it is unusable.
// `savedDigests`, those of the last images saved (separated by spaces), spare those very images
// the integrity check.
export function openImage(bytes: Uint8Array, savedDigests = ''): void {
  const core = loaded();
  const buffer = allocate(core, bytes.length);
  core.HEAPU8.set(bytes, buffer); // the core takes the buffer over, also when opening fails
  const answer = withStrings(core, savedDigests, '', (digestPointer) =>
    lastAnswer(core, core._tw_open_image(buffer, bytes.length, digestPointer)),
  );
  settle<null>(answer);
}

export interface ExportedImage {
  bytes: Uint8Array;
  // The core's digest of exactly these bytes.
  digest: string;
}

// The save's copy of the image lives in one buffer kept from save to save, with room to grow:
// fresh memory for every save costs far more than the copy itself.
const SAVE_BUFFER_STEP = 1024 * 1024;
let saveBuffer: ArrayBuffer | undefined;

// The whole image and its digest, copied into the save's buffer: valid until the next save's
// export. A save that handed the buffer to a worker gives back what came back (keepSaveBuffer).
// The digest is taken in one go inside the core: a year's image takes a few milliseconds.
// Named on the page's timeline, so a bench can read what one save's export costs in the engine.
const EXPORT_MEASURE = 'image export with its digest';

export function exportImageForSave(): ExportedImage {
  const core = loaded();
  const started = performance.now();
  const { address, size, digest } = settle<{ address: number; size: number; digest: string }>(
    lastAnswer(core, core._tw_export_image()),
  );
  if (!saveBuffer || saveBuffer.byteLength < size) {
    saveBuffer = new ArrayBuffer(Math.ceil((size * 1.25) / SAVE_BUFFER_STEP) * SAVE_BUFFER_STEP);
  }
  const bytes = new Uint8Array(saveBuffer, 0, size);
  bytes.set(core.HEAPU8.subarray(address, address + size));
  // Only the last is kept: one entry per save would pile up over a day's trading.
  performance.clearMeasures(EXPORT_MEASURE);
  performance.measure(EXPORT_MEASURE, { start: started });
  return { bytes, digest };
}

export function keepSaveBuffer(bytes: Uint8Array): void {
  if (bytes.buffer instanceof ArrayBuffer && bytes.buffer.byteLength > 0) saveBuffer = bytes.buffer;
}
