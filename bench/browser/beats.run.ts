// The beat finder on a 4-minute song in Debian's Chromium, end to end through its worker as the
// page runs it (the code bundled the way the page ships it): the pieces' copy and transfer on the
// page's thread, the analysis in the worker, the grid back; and the longest the page's thread
// was held meanwhile. Beside it, aubio's `aubio beat` on the same MP3. The bench process (and so
// the browser it starts) and aubio are held to two cores. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'vitest';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { renderLongSong } from '../beats/render';
import { aubioBeats } from '../beats/tools';
import { bundleForPage } from './bundleForPage';

const CORES = '0,1';
const RUNS = 3;

// Before the browser starts, so that it and every process it starts inherit the two cores.
execFileSync('taskset', ['-a', '-p', '-c', CORES, String(process.pid)], { stdio: 'ignore' });

const app = useServedPage();

test('beats of a 4-minute song through the worker in Chromium, against aubio', async () => {
  const song = await renderLongSong();
  const code = await bundleForPage(
    'ui/music/beat/findBeatsInWorker.ts',
    'findBeatsInWorker',
    '__findBeats',
  );
  const page = await app.openPage();
  const mp3 = readFileSync(song.mp3);
  await page.route('**/bench-song.mp3', (route) =>
    route.fulfill({ status: 200, contentType: 'audio/mpeg', body: mp3 }),
  );
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(async (runs) => {
    const bytes = await (await fetch('bench-song.mp3')).arrayBuffer();
    const context = new OfflineAudioContext(2, 44_100, 44_100);
    const audio = await context.decodeAudioData(bytes);
    const channels = [0, 1].map((c) =>
      audio.getChannelData(Math.min(c, audio.numberOfChannels - 1)),
    );
    type Grid = { beats: number[]; tempo: number; beatsPerBar: number; steady: boolean };
    type Find = (
      samples: { channels: Float32Array[]; frames: number; sampleRate: number },
      signal: AbortSignal,
      onProgress: (share: number) => void,
    ) => Promise<Grid>;
    const find = (window as unknown as { __findBeats: Find }).__findBeats;
    const total: number[] = [];
    const held: number[] = [];
    let reports = 0;
    let grid: Grid | null = null;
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
      reports = 0;
      const start = performance.now();
      grid = await find(
        { channels, frames: audio.length, sampleRate: audio.sampleRate },
        new AbortController().signal,
        () => {
          reports += 1;
        },
      );
      total.push(performance.now() - start);
      beating = false;
      held.push(longest);
    }
    return { total, held, reports, seconds: audio.duration, grid: grid! };
  }, RUNS);
  await page.close();
  const aubio: number[] = [];
  const aubioWav: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    aubio.push((await aubioBeats(song.mp3, CORES)).ms);
    aubioWav.push((await aubioBeats(song.wav, CORES)).ms);
  }
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;
  const ours = median(result.total);
  const theirs = median(aubio);
  process.stdout.write(
    `\nBeats of a ${result.seconds.toFixed(0)} s stereo song on 2 cores (${result.grid.beats.length} beats, ` +
      `${result.grid.tempo.toFixed(1)} BPM, ${result.grid.beatsPerBar} a bar, steady ${result.grid.steady}):\n` +
      `  ours through the worker in Chromium: median ${ours.toFixed(0)} ms over ${RUNS} runs ` +
      `(first ${result.total[0]!.toFixed(0)} ms), ${result.reports} progress reports\n` +
      `  aubio beat on the MP3 (decoding included): median ${theirs.toFixed(0)} ms; ` +
      `on the WAV: median ${median(aubioWav).toFixed(0)} ms\n` +
      `  ratio ours / aubio: ${(ours / theirs).toFixed(2)} (goal <= 1)\n` +
      `  longest hold of the page's thread meanwhile: median ${median(result.held).toFixed(0)} ms, ` +
      `worst ${Math.max(...result.held).toFixed(0)} ms (goal <= 50 ms)\n`,
  );
});
