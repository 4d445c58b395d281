import { defineConfig } from 'vitest/config';

// The loss-window benchmark: the built desktop app on a virtual display
// (bench/host-loss-window.sh). One long script; every wait inside it has its own time limit.
export default defineConfig({
  test: {
    include: ['bench/host-loss-window.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
