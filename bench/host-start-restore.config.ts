import { defineConfig } from 'vitest/config';

// Start-up with a restored board: the built desktop app on a virtual display
// (bench/host-start-restore.sh).
export default defineConfig({
  test: {
    include: ['bench/host-start-restore.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
