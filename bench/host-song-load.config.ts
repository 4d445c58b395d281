import { defineConfig } from 'vitest/config';

// Song loads in the desktop app against ffmpeg and a peak pass: the built test binary on a
// virtual display (bench/host-song-load.sh).
export default defineConfig({
  test: {
    include: ['bench/host-song-load.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
