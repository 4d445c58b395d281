import { defineConfig } from 'vitest/config';

// The board library's start in the desktop app: the built app on a virtual display
// (bench/host-library.sh).
export default defineConfig({
  test: {
    include: ['bench/host-library.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
