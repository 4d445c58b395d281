import { defineConfig } from 'vitest/config';

// Idle processor time per theme in the desktop app: the built app on a virtual display
// (bench/host-idle.sh).
export default defineConfig({
  test: {
    include: ['bench/host-idle.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
