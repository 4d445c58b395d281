import { defineConfig } from 'vitest/config';

// Playback frames in the desktop app: the built test binary on a virtual display
// (bench/host-frames.sh).
export default defineConfig({
  test: {
    include: ['bench/host-frames.run.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
