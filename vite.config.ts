import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const fromRoot = (path: string) => fileURLToPath(new URL(path, import.meta.url));
// The PDF invoice's Unicode font, from Debian's fonts-noto-core.
const unicodeFontFolder = '/usr/share/fonts/truetype/noto';

export default defineConfig({
  root: fromRoot('./assets'),
  // Files served as they are at the page's root (the notification icon /favicon.ico).
  publicDir: fromRoot('./assets/public'),
  base: '/',
  resolve: {
    alias: {
      'tillwick-core-wasm': fromRoot('./build/wasm'),
      'tillwick-fonts': unicodeFontFolder,
    },
  },
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    outDir: fromRoot('./build/page'),
    emptyOutDir: true,
    target: 'es2022',
    // One module script and files beside it: nothing inline, so the page runs under a policy
    // that allows only its own origin's scripts.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    // The desktop host's hidden page that puts the IndexedDB copy (app/database/imageKeeper.ts).
    rollupOptions: {
      input: { index: fromRoot('./assets/index.html'), keeper: fromRoot('./assets/image-keeper.html') },
    },
  },
  server: { fs: { allow: [fromRoot('.'), unicodeFontFolder] } },
  test: {
    root: fromRoot('.'),
    include: ['app/**/*.test.{ts,tsx}'],
    setupFiles: ['app/testSetup.ts'],
    environment: 'happy-dom',
    // Four times the default: the page tests must pass on a machine four times slower than a
    // quiet one (a busy CI runner), and the slowest take over a second on a quiet one.
    testTimeout: 20_000,
    hookTimeout: 40_000,
  },
});
