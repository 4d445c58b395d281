// Decoding a 5-minute stereo WAV and computing its 2400-peak envelope inside Debian's Chromium,
// with the envelope code bundled the way the page ships it. Prints figures; asserts nothing.
import { test } from 'vitest';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { bundleForPage } from './bundleForPage';

const SECONDS = 300;
const SAMPLE_RATE = 44_100;
const RUNS = 3;

const app = useServedPage();

test('decode + envelope of a 5-minute stereo WAV in Chromium', async () => {
  const code = await bundleForPage('ui/audio/peaks.ts', 'extractPeaks', '__extractPeaks');
  const page = await app.openPage();
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(
    async ({ seconds, rate, runs }) => {
      // A 16-bit stereo WAV made in the page, so 50 MB need not cross the driver connection.
      const frames = seconds * rate;
      const bytes = new ArrayBuffer(44 + frames * 4);
      const view = new DataView(bytes);
      const ascii = (offset: number, text: string) => {
        for (let i = 0; i < text.length; i += 1) view.setUint8(offset + i, text.charCodeAt(i));
      };
      ascii(0, 'RIFF');
      view.setUint32(4, 36 + frames * 4, true);
      ascii(8, 'WAVEfmt ');
      view.setUint32(16, 16, true);
      view.setUint16(20, 1, true);
      view.setUint16(22, 2, true);
      view.setUint32(24, rate, true);
      view.setUint32(28, rate * 4, true);
      view.setUint16(32, 4, true);
      view.setUint16(34, 16, true);
      ascii(36, 'data');
      view.setUint32(40, frames * 4, true);
      const samples = new Int16Array(bytes, 44);
      for (let i = 0; i < frames; i += 1) {
        const value = Math.round(Math.sin(i * 0.031) * (0.2 + 0.7 * ((i / rate) % 1)) * 32767);
        samples[2 * i] = value;
        samples[2 * i + 1] = -value;
      }
      const file = new Blob([bytes], { type: 'audio/wav' });
      type Extract = (blob: Blob) => Promise<{ duration: number; peaks: number[] }>;
      const extract = (window as unknown as { __extractPeaks: Extract }).__extractPeaks;
      const times: number[] = [];
      let duration = 0;
      for (let run = 0; run < runs; run += 1) {
        const start = performance.now();
        const envelope = await extract(file);
        times.push(performance.now() - start);
        duration = envelope.duration;
      }
      return { times, duration, megabytes: file.size / 1e6 };
    },
    { seconds: SECONDS, rate: SAMPLE_RATE, runs: RUNS },
  );
  await page.close();
  const sorted = [...result.times].sort((a, b) => a - b);
  process.stdout.write(
    `\nDecode + 2400-peak envelope of a ${result.duration.toFixed(0)} s stereo WAV ` +
      `(${result.megabytes.toFixed(1)} MB) in Chromium: first ${result.times[0]!.toFixed(0)} ms, ` +
      `median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms over ${RUNS} runs\n`,
  );
});
