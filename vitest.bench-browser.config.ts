import { defineConfig } from 'vitest/config';

// Figures measured in Debian's Chromium against the built page; the scripts print, never assert time.
export default defineConfig({
  test: {
    include: ['bench/browser/**/*.run.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    silent: false,
  },
});
