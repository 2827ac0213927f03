// The page's own TypeScript modules in Node, through Vite's module loader, so a benchmark
// measures the code the page runs (core.ts and its boundary), not a copy of it.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';

export const root = fileURLToPath(new URL('..', import.meta.url));

// Loads app modules by their path from the repository root; `close()` ends the loader.
export async function pageModules() {
  const server = await createServer({
    configFile: `${root}vite.config.ts`,
    root,
    logLevel: 'error',
    server: { middlewareMode: true, hmr: false, ws: false, watch: null },
    appType: 'custom',
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  return {
    load: (path) => server.ssrLoadModule(path),
    // A new instance of the module and of everything it imports, as a new page has.
    loadAfresh: (path) => {
      server.moduleGraph.invalidateAll();
      return server.ssrLoadModule(path);
    },
    close: () => server.close(),
  };
}

// A fixed clock and quiet logs, so that what the core writes depends on its input alone.
export const benchPlatform = {
  now: () => Date.UTC(2026, 2, 31, 12),
  log: () => {},
};

// The page's core (app/core/core.ts), loaded with the built module's bytes, with the copies of
// its image that tests take (app/core/testCore.ts).
export async function loadPageCore(modules) {
  const core = await modules.load('/app/core/core.ts');
  const { exportImage, exportImageWithDigest } = await modules.load('/app/core/testCore.ts');
  await core.loadCore({ wasmBinary: readFileSync(`${root}build/wasm/tillwick_core.wasm`) });
  core.setCorePlatform(benchPlatform);
  return { ...core, exportImage, exportImageWithDigest };
}

// Median of the figures.
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs `work` `runs` times (after one warm-up run) and gives the median time in ms.
export async function medianMs(work, runs = 7) {
  await work();
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  return median(times);
}

export const ms = (value) => `${value.toFixed(value < 10 ? 1 : 0)} ms`;
export const ratio = (value, target) => `${value.toFixed(2)}× (target ≤ ${target}×)`;
