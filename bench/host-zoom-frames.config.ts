import { defineConfig } from 'vitest/config';

// Frames of the zoomed work area in the desktop app: the built test binary on a virtual display
// (bench/host-zoom-frames.sh).
export default defineConfig({
  test: {
    include: ['bench/host-zoom-frames.run.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
