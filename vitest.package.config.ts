import { defineConfig } from 'vitest/config';

// Debian package tests: the .deb from `make package`, installed into this machine and run on a
// virtual display (tests/e2e/package/run.sh).
export default defineConfig({
  test: {
    include: ['tests/e2e/package/**/*.test.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 300_000,
    fileParallelism: false,
    reporters: ['verbose'],
  },
});
