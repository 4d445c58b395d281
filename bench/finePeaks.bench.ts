// Fine-peak scan of a 4-minute stereo 44.1 kHz song (one min/max pair per 256 frames): the
// scan itself, as the worker runs it. Goal: at most 300 ms on two cores (run pinned with
// `taskset -c 0,1`); the figure is printed, never asserted.
import { bench, describe } from 'vitest';
import { scanFinePeaks } from '../ui/music/finePeaks';

const SAMPLE_RATE = 44_100;
const FRAMES = 4 * 60 * SAMPLE_RATE;

/** Noise shaped like music: a loudness that swells and falls over each second. */
function songChannel(seed: number): Float32Array {
  const data = new Float32Array(FRAMES);
  let state = seed;
  for (let i = 0; i < FRAMES; i += 1) {
    state = (state * 1664525 + 1013904223) >>> 0;
    const swell = 0.2 + 0.7 * ((i / SAMPLE_RATE) % 1);
    data[i] = ((state / 2 ** 32) * 2 - 1) * swell;
  }
  return data;
}

const channels = [songChannel(1), songChannel(2)];
const times: number[] = [];
/** The pairs of the last scan, printed with the figures. */
let pairs = 0;

function report(task: { name: string }, mode: string) {
  if (mode === 'warmup') times.length = 0;
  if (mode !== 'run') return;
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? NaN;
  process.stdout.write(
    `\n${task.name}: median ${median.toFixed(1)} ms, slowest ${sorted.at(-1)!.toFixed(1)} ms ` +
      `over ${sorted.length} runs (${pairs} pairs, ${((2 * pairs) / 1000).toFixed(0)} KB; ` +
      `goal <= 300 ms)\n`,
  );
}

describe('fine peaks, 4 min stereo 44.1 kHz', () => {
  bench(
    'scanFinePeaks of a 4-minute stereo song',
    () => {
      const start = performance.now();
      pairs = scanFinePeaks(channels, FRAMES, SAMPLE_RATE).data.length / 2;
      times.push(performance.now() - start);
    },
    { iterations: 15, warmupIterations: 3, teardown: report },
  );
});
