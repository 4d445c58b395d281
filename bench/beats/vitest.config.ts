import { defineConfig } from 'vitest/config';

// The beat finder's benches in Node: the accuracy set against aubio, and the speed figure. They
// print tables and figures; nothing here passes or fails on a score or a time.
export default defineConfig({
  test: {
    root: '.',
    include: ['bench/beats/**/*.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 1_800_000,
    fileParallelism: false,
    silent: false,
  },
});
