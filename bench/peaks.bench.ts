// Peak envelope block scan over a 10-minute stereo 48 kHz song: ns per sample, and the ratio to a plain loop that reads every sample once.
import { bench, describe } from 'vitest';
import { PEAK_COUNT, scanPeaks } from '../ui/audio/peaks';

const FRAMES = 10 * 60 * 48_000;
const SAMPLES = FRAMES * 2;

function noiseChannel(seed: number): Float32Array {
  const data = new Float32Array(FRAMES);
  let state = seed;
  for (let i = 0; i < FRAMES; i += 1) {
    state = (state * 1664525 + 1013904223) >>> 0;
    data[i] = (state / 2 ** 32) * 2 - 1;
  }
  return data;
}

const channels = [noiseChannel(1), noiseChannel(2)];
let sink = 0;

/** The floor any scan must pay: every sample read once, nothing else. */
function readEverySample(data: readonly Float32Array[]): number {
  let acc = 0;
  for (const channel of data) {
    for (let i = 0; i < channel.length; i += 1) acc += channel[i]!;
  }
  return acc;
}

// Each run is timed here too, so the figures below can be printed once both benches finish
// (the bench runner's own results are not yet filled in when a bench's teardown runs).
const runs = new Map<string, number[]>();

function timed(name: string, body: () => void): () => void {
  runs.set(name, []);
  return () => {
    const start = performance.now();
    body();
    runs.get(name)!.push(performance.now() - start);
  };
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

function report(task: { name: string }, mode: string) {
  // Forget the warm-up runs; print once the last bench has run.
  if (mode === 'warmup') runs.set(task.name, []);
  if (mode !== 'run' || task.name !== PLAIN) return;
  const scan = median(runs.get(SCAN)!);
  const plain = median(runs.get(PLAIN)!);
  const perSample = (ms: number) => ((ms * 1e6) / SAMPLES).toFixed(3);
  process.stdout.write(
    `\nscanPeaks over ${SAMPLES} samples: median ${scan.toFixed(1)} ms = ${perSample(scan)} ns/sample; ` +
      `plain read: median ${plain.toFixed(1)} ms = ${perSample(plain)} ns/sample; ` +
      `ratio ${(scan / plain).toFixed(2)}x (goal <= 1.5x)${Number.isNaN(sink) ? ' (NaN)' : ''}\n`,
  );
}

const SCAN = 'scanPeaks';
const PLAIN = 'plain read of every sample';

describe('peak envelope block scan, 10 min stereo 48 kHz', () => {
  const options = { iterations: 15, warmupIterations: 3, teardown: report };
  bench(
    SCAN,
    timed(SCAN, () => {
      sink += scanPeaks(channels, FRAMES, PEAK_COUNT)[0]!;
    }),
    options,
  );
  bench(
    PLAIN,
    timed(PLAIN, () => {
      sink += readEverySample(channels);
    }),
    options,
  );
});
