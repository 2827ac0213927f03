import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const fromRoot = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: fromRoot('.'),
  publicDir: false,
  logLevel: 'warn',
  resolve: { alias: { 'tillwick-core-wasm': fromRoot('../../build/wasm') } },
  build: {
    outDir: fromRoot('../../build/e2e-host-print'),
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
});
