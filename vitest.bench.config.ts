import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import { pageAliases } from './vite.config';

// Benchmarks print figures; nothing here passes or fails on time. The page's module substitutions
// apply, so the builders measured here are the ones the page ships.
export default defineConfig({
  plugins: [preact({ devtoolsInProd: false, prefreshEnabled: false })],
  resolve: { alias: pageAliases },
  test: {
    include: ['bench/**/*.bench.ts'],
    benchmark: { include: ['bench/**/*.bench.ts'] },
    environment: 'node',
    // The workbook writer must be bundled with the page code for the substitution to reach it.
    server: { deps: { inline: ['write-excel-file'] } },
  },
});
