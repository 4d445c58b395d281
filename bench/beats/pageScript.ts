// The page's side of the beat finder's speed benches, in Chromium and in the desktop app: decode
// the song, then analyse it through the worker a few times (window.__findBeats, the bundled
// findBeatsInWorker) while a heartbeat of zero-delay timers measures the longest the page's
// thread is held. Its body is a script that ends in `return`, for both harnesses. The song is
// decoded at the rate the app decodes songs at.
import { ANALYSIS_RATE } from '../../ui/audio/decodeSong';

export interface PageFigures {
  /** Each run's time from the call to the grid, ms. */
  total: number[];
  /** Each run's longest gap between heartbeats, ms. */
  held: number[];
  reports: number;
  seconds: number;
  beats: number;
  tempo: number;
  beatsPerBar: number;
  steady: boolean;
}

/** A script body: `bytes` is an expression giving the song's file as a promise of an ArrayBuffer. */
export function measureBeatsScript(bytes: string, runs: number): string {
  return `
    const bytes = await (${bytes});
    const context = new OfflineAudioContext(2, ${ANALYSIS_RATE}, ${ANALYSIS_RATE});
    const audio = await context.decodeAudioData(bytes);
    const channels = [0, 1].map((c) => audio.getChannelData(Math.min(c, audio.numberOfChannels - 1)));
    const find = window.__findBeats;
    const total = [];
    const held = [];
    let reports = 0;
    let grid = null;
    for (let run = 0; run < ${runs}; run += 1) {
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
        () => { reports += 1; },
      );
      total.push(performance.now() - start);
      beating = false;
      held.push(longest);
    }
    return {
      total, held, reports, seconds: audio.duration,
      beats: grid.beats.length, tempo: grid.tempo, beatsPerBar: grid.beatsPerBar, steady: grid.steady,
    };`;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

/** The figures as printed, beside aubio's times on the same song (ms, each run). */
export function describeFigures(
  where: string,
  page: PageFigures,
  aubioMp3: number[],
  aubioWav: number[],
): string {
  const ours = median(page.total);
  const theirs = median(aubioMp3);
  return (
    `\nBeats of a ${page.seconds.toFixed(0)} s stereo song on 2 cores (${page.beats} beats, ` +
    `${page.tempo.toFixed(1)} BPM, ${page.beatsPerBar} a bar, steady ${page.steady}):\n` +
    `  ours through the worker ${where}: median ${ours.toFixed(0)} ms over ${page.total.length} runs ` +
    `(first ${page.total[0]!.toFixed(0)} ms), ${page.reports} progress reports\n` +
    `  aubio beat on the MP3 (decoding included): median ${theirs.toFixed(0)} ms; ` +
    `on the WAV: median ${median(aubioWav).toFixed(0)} ms\n` +
    `  ratio ours / aubio: ${(ours / theirs).toFixed(2)} (goal <= 1)\n` +
    `  longest hold of the page's thread meanwhile: median ${median(page.held).toFixed(0)} ms, ` +
    `worst ${Math.max(...page.held).toFixed(0)} ms (goal <= 50 ms)\n`
  );
}

/** aubio on the song's MP3 and WAV, `runs` times each, held to `cores`. */
export async function aubioTimes(
  files: { mp3: string; wav: string },
  runs: number,
  cores: string,
  time: (file: string, cores: string) => Promise<{ ms: number }>,
): Promise<{ mp3: number[]; wav: number[] }> {
  const mp3: number[] = [];
  const wav: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    mp3.push((await time(files.mp3, cores)).ms);
    wav.push((await time(files.wav, cores)).ms);
  }
  return { mp3, wav };
}
