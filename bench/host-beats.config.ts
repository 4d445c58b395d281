import { defineConfig } from 'vitest/config';

// The beat finder's speed in the desktop app: the built test binary on a virtual display
// (bench/host-beats.sh).
export default defineConfig({
  test: {
    include: ['bench/host-beats.run.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
