import { defineConfig } from 'vitest/config';

// Browser end-to-end tests: real Debian Chromium driven by playwright-core against dist/.
export default defineConfig({
  test: {
    include: ['tests/e2e/browser/**/*.e2e.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
