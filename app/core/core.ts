// Owns the WebAssembly core: loads it once and offers the one synchronous `call`.
// Every subsystem's facade goes through here; screens never see JSON or the module.
import type { CoreModule, CoreModuleOptions, CorePlatform } from './coreModule';
import { pagePlatform } from './pagePlatform';

// Every export of the core answers in this one form; "changed" says data was committed, also
// alongside an error when a command failed after a committed write.
type CoreAnswer<T> = { ok: T; changed?: boolean } | { error: string; changed?: boolean };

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
    const { default: factory } = await import('tillwick-core-wasm/tillwick_core.mjs');
    const createTillwickCore = factory as (options: CoreModuleOptions) => Promise<CoreModule>;
    const wasmBinary = options.wasmBinary ?? (await fetchWasm());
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

// Before the core has loaded there is no database either, and callers are told so.
function loaded(): CoreModule {
  if (!module) throw new Error('Database not initialized. Call initDatabase() first.');
  return module;
}

function withString<T>(core: CoreModule, text: string, use: (pointer: number) => T): T {
  const size = core.lengthBytesUTF8(text) + 1;
  const pointer = core._tw_alloc(size);
  try {
    core.stringToUTF8(text, pointer, size);
    return use(pointer);
  } finally {
    core._tw_free(pointer);
  }
}

function settle<T>(answerText: string): T {
  const answer = JSON.parse(answerText) as CoreAnswer<T>;
  if (answer.changed) changeListener?.();
  if ('error' in answer) throw new Error(answer.error);
  return answer.ok;
}

// Runs a named command of the core. A refused operation throws its message unchanged.
// Modules call through their typed command maps (commandMap.ts), not this directly.
export function call<T>(name: string, args: object = {}): T {
  const core = loaded();
  return settle<T>(
    withString(core, name, (namePointer) =>
      withString(core, JSON.stringify(args), (argsPointer) =>
        core.UTF8ToString(core._tw_call(namePointer, argsPointer)),
      ),
    ),
  );
}

// Opens a stored image as the database (load sequence included); throws when it is unusable.
export function openImage(bytes: Uint8Array): void {
  const core = loaded();
  const buffer = core._tw_alloc(bytes.length);
  core.HEAPU8.set(bytes, buffer); // the core takes the buffer over, also when opening fails
  settle<null>(core.UTF8ToString(core._tw_open_image(buffer, bytes.length)));
}

// A copy of the whole image; throws the engine's message when it cannot be exported.
export function exportImage(): Uint8Array {
  const core = loaded();
  const { address, size } = settle<{ address: number; size: number }>(core.UTF8ToString(core._tw_export_image()));
  return core.HEAPU8.slice(address, address + size);
}
