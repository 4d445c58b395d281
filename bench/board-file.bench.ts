// Writing and reading the board file of a board with a 50 MB song and 1,000 notes: median ms
// (goal: well under 1 s each; the read includes the CRC of the song, read in slices).
import { bench, describe } from 'vitest';
import type { Marker } from '../ui/model/types';
import { writeBoardFile, type BoardFileBoard } from '../ui/boards/boardFile';
import { readBoardFile } from '../ui/boards/readBoardFile';

const SONG_BYTES = 50 * 1024 * 1024;
const NOTE_COUNT = 1000;
const DURATION = 240;

function sampleBoard(): BoardFileBoard {
  const song = new Uint8Array(SONG_BYTES);
  for (let i = 0; i < song.length; i += 1) song[i] = (i * 2654435761) >>> 24;
  const markers: Marker[] = Array.from({ length: NOTE_COUNT }, (_, i) => ({
    id: crypto.randomUUID(),
    time: (i * DURATION) / NOTE_COUNT,
    note: `Shot ${i}: wide on the chorus, then a close-up on the drummer`,
    tone: 'sky',
    isDraft: false,
    createdAt: 1_700_000_000_000 + i,
    bubblePosition: { xRatio: 0.1, yRatio: 0.2 },
  }));
  return {
    id: crypto.randomUUID(),
    title: 'Night Drive',
    markers,
    song: {
      name: 'Night Drive.mp3',
      size: SONG_BYTES,
      duration: DURATION,
      type: 'audio/mpeg',
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 37))),
    },
    songBlob: new Blob([song], { type: 'audio/mpeg' }),
  };
}

const board = sampleBoard();
let written: Blob | null = null;
const runs = new Map<string, number[]>();

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

function timed(name: string, run: () => Promise<unknown>): () => Promise<void> {
  runs.set(name, []);
  return async () => {
    const start = performance.now();
    await run();
    runs.get(name)!.push(performance.now() - start);
  };
}

const TASKS = ['write', 'read'] as const;

function report(task: { name: string }, mode: string) {
  if (mode === 'warmup') runs.set(task.name, []);
  if (mode !== 'run' || task.name !== TASKS[TASKS.length - 1]) return;
  const lines = TASKS.map((name) => `  ${name}: median ${median(runs.get(name)!).toFixed(1)} ms`);
  process.stdout.write(
    `\nBoard file of a 50 MB song and ${NOTE_COUNT} notes (goal: well under 1 s each):\n${lines.join('\n')}\n`,
  );
}

describe('board file of a 50 MB song', () => {
  const options = { iterations: 10, warmupIterations: 2, teardown: report };
  bench(
    'write',
    timed('write', async () => {
      // The Blob's bytes are counted as part of the write: saving hands them all over.
      written = await writeBoardFile(board, '0.1.0');
      await written.arrayBuffer();
    }),
    options,
  );
  bench(
    'read',
    timed('read', async () => {
      written ??= await writeBoardFile(board, '0.1.0');
      await readBoardFile(written, 'Night Drive.shotmark');
    }),
    options,
  );
});
