import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';

// Benchmarks print figures; nothing here passes or fails on time.
export default defineConfig({
  plugins: [preact({ devtoolsInProd: false, prefreshEnabled: false })],
  test: {
    include: ['bench/**/*.bench.ts'],
    benchmark: { include: ['bench/**/*.bench.ts'] },
    environment: 'node',
  },
});
