import { defineConfig } from 'vitest/config';

// Processor time of playback in the desktop app against a bare WebKitGTK window: the built app
// and the floor program on a virtual display (bench/host-playback.sh).
export default defineConfig({
  test: {
    include: ['bench/host-playback.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
