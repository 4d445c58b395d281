import { defineConfig } from 'vitest/config';

// Host end-to-end tests: the built desktop app on a virtual display (tests/e2e/host/run.sh).
// SHOTMARK_HOST_BENCH=1 runs the start-up benchmark script instead (bench/host-start.sh).
const bench = process.env.SHOTMARK_HOST_BENCH === '1';

export default defineConfig({
  test: {
    include: bench ? ['bench/host-start.run.ts'] : ['tests/e2e/host/**/*.host.test.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    reporters: ['verbose'],
  },
});
