// Writing and reading the board file of a board with a 50 MB song and 1,000 notes inside
// Debian's Chromium, with the code bundled the way the page ships it: median ms (goal: well
// under 1 s each). The read is of a file chosen through a file input, so its bytes come from
// disk as a chosen board file's do. Prints figures; asserts nothing about time.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, test } from 'vitest';
import { bundleForPage } from './bundleForPage';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { writeBoardFile, type BoardFileBoard } from '../../ui/boards/boardFile';

const SONG_BYTES = 50 * 1024 * 1024;
const NOTE_COUNT = 1000;
const RUNS = 7;

function nodeBoard(): BoardFileBoard {
  const song = new Uint8Array(SONG_BYTES);
  for (let i = 0; i < song.length; i += 1) song[i] = (i * 2654435761) >>> 24;
  return {
    id: crypto.randomUUID(),
    title: 'Night Drive',
    markers: Array.from({ length: NOTE_COUNT }, (_, i) => ({
      id: crypto.randomUUID(),
      time: (i * 240) / NOTE_COUNT,
      note: `Shot ${i}: wide on the chorus, then a close-up on the drummer`,
      tone: 'sky',
      isDraft: false,
      createdAt: 1_700_000_000_000 + i,
    })),
    song: {
      name: 'Night Drive.mp3',
      size: SONG_BYTES,
      duration: 240,
      type: 'audio/mpeg',
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 37))),
    },
    songBlob: new Blob([song], { type: 'audio/mpeg' }),
  };
}

const app = useServedPage();
const dir = mkdtempSync(join(tmpdir(), 'shotmark-board-file-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

test('board file of a 50 MB song in Chromium', async () => {
  const writer = await bundleForPage('ui/boards/boardFile.ts', 'writeBoardFile', '__write');
  const reader = await bundleForPage('ui/boards/readBoardFile.ts', 'readBoardFile', '__read');
  const page = await app.openPage();
  await page.addScriptTag({ content: writer });
  await page.addScriptTag({ content: reader });

  const writeMs = await page.evaluate(
    async ({ songBytes, noteCount, runs }) => {
      type Write = (board: unknown, version: string) => Promise<Blob>;
      const write = (window as unknown as { __write: Write }).__write;
      const song = new Uint8Array(songBytes);
      for (let i = 0; i < song.length; i += 1) song[i] = (i * 2654435761) >>> 24;
      const board = {
        id: crypto.randomUUID(),
        title: 'Night Drive',
        markers: Array.from({ length: noteCount }, (_, i) => ({
          id: crypto.randomUUID(),
          time: (i * 240) / noteCount,
          note: `Shot ${i}: wide on the chorus, then a close-up on the drummer`,
          tone: 'sky',
          isDraft: false,
          createdAt: 1_700_000_000_000 + i,
        })),
        song: {
          name: 'Night Drive.mp3',
          size: songBytes,
          duration: 240,
          type: 'audio/mpeg',
          peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 37))),
        },
        songBlob: new Blob([song], { type: 'audio/mpeg' }),
      };
      const times: number[] = [];
      for (let run = 0; run < runs + 1; run += 1) {
        const start = performance.now();
        const file = await write(board, '0.1.0');
        // Saving hands every byte over, so they are counted.
        await file.arrayBuffer();
        if (run >= 1) times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return times[Math.floor(times.length / 2)]!;
    },
    { songBytes: SONG_BYTES, noteCount: NOTE_COUNT, runs: RUNS },
  );

  // The same board, written in Node, is the file chosen for the read.
  const path = join(dir, 'Night Drive.shotmark');
  writeFileSync(
    path,
    new Uint8Array(await (await writeBoardFile(nodeBoard(), '0.1.0')).arrayBuffer()),
  );
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'board-file-bench';
    document.body.append(input);
  });
  await page.setInputFiles('#board-file-bench', path);
  const readMs = await page.evaluate(async (runs) => {
    type Read = (file: Blob, name: string) => Promise<{ board: { songBlob: Blob } }>;
    const read = (window as unknown as { __read: Read }).__read;
    const input = document.getElementById('board-file-bench') as HTMLInputElement;
    const chosen = input.files![0]!;
    const times: number[] = [];
    for (let run = 0; run < runs + 1; run += 1) {
      const start = performance.now();
      await read(chosen, chosen.name);
      if (run >= 1) times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)]!;
  }, RUNS);
  await page.close();
  process.stdout.write(
    `\nBoard file of a 50 MB song and ${NOTE_COUNT} notes in Chromium (goal: well under 1 s each):\n` +
      `  write: median ${writeMs.toFixed(1)} ms\n  read (a chosen file): median ${readMs.toFixed(1)} ms\n`,
  );
});
