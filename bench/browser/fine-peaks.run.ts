// Fine peaks of a 4-minute stereo 44.1 kHz song in Debian's Chromium, end to end through the
// worker as the page runs it (the code bundled the way the page ships it): the copy of the
// samples and their transfer on the page's thread, a piece per task, the scan in the worker, the
// answer back; and the longest the page's thread was held meanwhile.
// Goal: at most 300 ms on two cores. Prints figures; asserts nothing.
import { test } from 'vitest';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { bundleForPage } from './bundleForPage';

const SECONDS = 240;
const SAMPLE_RATE = 44_100;
const RUNS = 5;

const app = useServedPage();

test('fine peaks of a 4-minute stereo song through the worker in Chromium', async () => {
  const code = await bundleForPage(
    'ui/controller/finePeaksJob.ts',
    'computeInWorker',
    '__computeFinePeaks',
  );
  const page = await app.openPage();
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(
    async ({ seconds, rate, runs }) => {
      const frames = seconds * rate;
      const channels = [0, 1].map((c) => {
        const data = new Float32Array(frames);
        for (let i = 0; i < frames; i += 1) {
          data[i] = Math.sin(i * (0.031 + c * 0.007)) * (0.2 + 0.7 * ((i / rate) % 1));
        }
        return data;
      });
      type Compute = (
        samples: { channels: Float32Array[]; frames: number; sampleRate: number },
        signal: AbortSignal,
      ) => Promise<{ data: Int8Array }>;
      const compute = (window as unknown as { __computeFinePeaks: Compute }).__computeFinePeaks;
      const total: number[] = [];
      const held: number[] = [];
      let pairs = 0;
      for (let run = 0; run < runs; run += 1) {
        // A heartbeat of zero-delay timers: its longest gap is the longest the thread was held.
        let longest = 0;
        let beating = true;
        let last = performance.now();
        const beat = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (beating) setTimeout(beat, 0);
        };
        setTimeout(beat, 0);
        await new Promise((resolve) => setTimeout(resolve, 20));
        longest = 0;
        const start = performance.now();
        const answer = compute(
          { channels, frames, sampleRate: rate },
          new AbortController().signal,
        );
        pairs = (await answer).data.length / 2;
        total.push(performance.now() - start);
        beating = false;
        held.push(longest);
      }
      return { total, held, pairs };
    },
    { seconds: SECONDS, rate: SAMPLE_RATE, runs: RUNS },
  );
  await page.close();
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;
  process.stdout.write(
    `\nFine peaks of a ${SECONDS} s stereo ${SAMPLE_RATE} Hz song through the worker in Chromium ` +
      `(${result.pairs} pairs): first ${result.total[0]!.toFixed(0)} ms, ` +
      `median ${median(result.total).toFixed(0)} ms over ${RUNS} runs (goal <= 300 ms); ` +
      `longest hold of the page's thread meanwhile (a piece's copy and transfer): ` +
      `median ${median(result.held).toFixed(0)} ms, worst ${Math.max(...result.held).toFixed(0)} ms\n`,
  );
});
