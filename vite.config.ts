import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import { fileURLToPath } from 'node:url';

/**
 * Module substitutions for every build of the page code: the workbook writer's zip step runs on
 * the calling thread instead of starting a Web Worker per export (see ui/formats/xlsx/).
 */
export const pageAliases = [
  {
    find: /^fflate$/,
    replacement: fileURLToPath(new URL('./ui/formats/xlsx/zipOnCallingThread.ts', import.meta.url)),
  },
];

/**
 * Dependencies that tests and benches in Node must bundle with the page code, so the substitutions
 * above reach them as they do in the page's build (left to Node, the workbook writer would import
 * fflate itself).
 */
export const pageInlinedDependencies = { deps: { inline: ['write-excel-file'] } };

// The page lives in web/ (index.html, manifest, worker, icons); its code in ui/.
export default defineConfig({
  root: 'web',
  base: './',
  publicDir: 'public',
  plugins: [preact({ devtoolsInProd: false, prefreshEnabled: false })],
  resolve: { alias: pageAliases },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    // The host serves each file from its embedded table; keep one script and one style sheet.
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: { inlineDynamicImports: true, assetFileNames: 'assets/index-[hash][extname]' },
    },
  },
  server: { port: 5173, strictPort: true },
  test: {
    root: '.',
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'happy-dom',
    passWithNoTests: true,
    // Room for the tests that compress or read real files on a loaded machine; no test asserts
    // a time.
    testTimeout: 20_000,
    server: pageInlinedDependencies,
  },
});
