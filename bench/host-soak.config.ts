import { defineConfig } from 'vitest/config';

const minutes = Math.max(3, Number(process.env.SHOTMARK_SOAK_MINUTES) || 5);

// Memory while playing in the desktop app: one soak of the built app on a virtual display
// (bench/host-soak.sh), as long as the soak, its minute paused and the board's seeding.
export default defineConfig({
  test: {
    include: ['bench/host-soak.run.ts'],
    environment: 'node',
    testTimeout: (minutes + 30) * 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
