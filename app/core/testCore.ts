// Loads the real WebAssembly core for page tests (Node cannot fetch the module by URL).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadCore } from './core';

export function loadCoreForTests(): Promise<void> {
  return loadCore({ wasmBinary: readFileSync(join(process.cwd(), 'build/wasm/tillwick_core.wasm')) });
}
