import { defineConfig } from 'vitest/config';

// What auto-save writes to disk in the desktop app: the built app on a virtual display
// (bench/host-autosave-io.sh).
export default defineConfig({
  test: {
    include: ['bench/host-autosave-io.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
