// Building each export (text, XLSX workbook, SRT) from 5000 confirmed notes inside Debian's
// Chromium, with the export code bundled the way the page ships it: median ms per build, bytes
// included (goal: well under 100 ms each). Prints figures; asserts nothing about time.
import { test } from 'vitest';
import { bundleForPage } from './bundleForPage';
import { useServedPage } from '../../tests/e2e/support/pageFixture';

const NOTE_COUNT = 5000;
const RUNS = 15;

const app = useServedPage();

test('export builds of 5000 notes in Chromium', async () => {
  const code = await bundleForPage(
    'ui/formats/exportFile.ts',
    'buildExportFile',
    '__buildExportFile',
  );
  const page = await app.openPage();
  await page.addScriptTag({ content: code });
  const medians = await page.evaluate(
    async ({ count, runs }) => {
      type Build = (request: unknown) => Promise<{ data: Blob }>;
      const buildFile = (window as unknown as { __buildExportFile: Build }).__buildExportFile;
      const markers = Array.from({ length: count }, (_, i) => ({
        id: `note-${i}`,
        time: ((i * 7919) % count) * (600 / count),
        note: i % 10 === 0 ? '' : `Shot ${i}: wide on the chorus\n  close-up on the drummer  `,
        tone: 'neutral',
        isDraft: i % 25 === 0,
        createdAt: i,
      }));
      const result: Record<string, number> = {};
      for (const format of ['text', 'excel', 'capcut']) {
        const times: number[] = [];
        for (let run = 0; run < runs + 2; run += 1) {
          const start = performance.now();
          const file = await buildFile({
            audioDuration: 600,
            audioFileName: 'Night Drive (final mix).mp3',
            format,
            markers,
          });
          await file.data.arrayBuffer();
          if (run >= 2) times.push(performance.now() - start);
        }
        times.sort((a, b) => a - b);
        result[format] = times[Math.floor(times.length / 2)]!;
      }
      return result;
    },
    { count: NOTE_COUNT, runs: RUNS },
  );
  await page.close();
  const lines = Object.entries(medians).map(([f, ms]) => `  ${f}: median ${ms.toFixed(1)} ms`);
  process.stdout.write(
    `\nBuilding each export from ${NOTE_COUNT} notes in Chromium (goal: well under 100 ms each):\n${lines.join('\n')}\n`,
  );
});
