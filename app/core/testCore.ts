// The real WebAssembly core for page tests and benchmarks: loaded from the build (Node cannot
// fetch the module by URL), and copies of its image that outlive the next save.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { type ExportedImage, exportImageForSave, loadCore } from './core';

export function loadCoreForTests(): Promise<void> {
  return loadCore({ wasmBinary: readFileSync(join(process.cwd(), 'build/wasm/tillwick_core.wasm')) });
}

// A copy of the whole image and its digest, as a save records it; the save's own export is
// rewritten by the next one.
export function exportImageWithDigest(): ExportedImage {
  const { bytes, digest } = exportImageForSave();
  return { bytes: bytes.slice(), digest };
}

export function exportImage(): Uint8Array {
  return exportImageWithDigest().bytes;
}
