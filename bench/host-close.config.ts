import { defineConfig } from 'vitest/config';

// The close-time benchmark: the built desktop app on a virtual display (bench/host-close.sh).
export default defineConfig({
  test: {
    include: ['bench/host-close.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
