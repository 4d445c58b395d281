import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import { pageAliases, pageInlinedDependencies } from './vite.config';

// Benchmarks print figures; nothing here passes or fails on time. The page's module substitutions
// apply, so the builders measured here are the ones the page ships.
export default defineConfig({
  plugins: [preact({ devtoolsInProd: false, prefreshEnabled: false })],
  resolve: { alias: pageAliases },
  test: {
    include: ['bench/**/*.bench.ts'],
    benchmark: { include: ['bench/**/*.bench.ts'] },
    environment: 'node',
    server: pageInlinedDependencies,
  },
});
