// Building each export (text, XLSX workbook, SRT) from 5000 confirmed notes: median ms per build (goal: well under 100 ms each).
import { bench, describe } from 'vitest';
import type { Marker } from '../ui/model/types';
import { buildExportFile, type ExportRequest } from '../ui/formats/exportFile';

const NOTE_COUNT = 5000;
const DURATION = 600;

function sampleNotes(): Marker[] {
  const notes: Marker[] = [];
  for (let i = 0; i < NOTE_COUNT; i += 1) {
    notes.push({
      id: `note-${i}`,
      // Out of order and with some equal times, so the selection really sorts.
      time: ((i * 7919) % NOTE_COUNT) * (DURATION / NOTE_COUNT),
      note: i % 10 === 0 ? '' : `Shot ${i}: wide on the chorus\n  close-up on the drummer  `,
      tone: 'neutral',
      isDraft: i % 25 === 0,
      createdAt: i,
    });
  }
  return notes;
}

const markers = sampleNotes();
const runs = new Map<string, number[]>();

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

function timedBuild(format: ExportRequest['format']): () => Promise<void> {
  runs.set(format, []);
  return async () => {
    const start = performance.now();
    const file = await buildExportFile({
      audioDuration: DURATION,
      audioFileName: 'Night Drive (final mix).mp3',
      format,
      markers,
    });
    // Count the bytes as part of the build: that is what the download hands over.
    await file.data.arrayBuffer();
    runs.get(format)!.push(performance.now() - start);
  };
}

const FORMATS = ['text', 'excel', 'capcut'] as const;

function report(task: { name: string }, mode: string) {
  if (mode === 'warmup') runs.set(task.name, []);
  if (mode !== 'run' || task.name !== FORMATS[FORMATS.length - 1]) return;
  const lines = FORMATS.map(
    (format) => `  ${format}: median ${median(runs.get(format)!).toFixed(1)} ms`,
  );
  process.stdout.write(
    `\nBuilding each export from ${NOTE_COUNT} notes (goal: well under 100 ms each):\n${lines.join('\n')}\n`,
  );
}

describe(`exports of ${NOTE_COUNT} notes`, () => {
  const options = { iterations: 20, warmupIterations: 3, teardown: report };
  for (const format of FORMATS) bench(format, timedBuild(format), options);
});
