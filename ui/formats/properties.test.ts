import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { trimText } from '../lib/text';
import { TONES, type ExportFormat, type Marker, type Tone } from '../model/types';
import { cue } from '../testing/fixtures';
import { audacityLabelText } from './audacityLabels';
import { srtPlainText } from './cueText';
import { buildExportFile } from './exportFile';
import { TONE_OF_KDENLIVE_CATEGORY } from './kdenliveCategories';
import { guideCategory } from './kdenliveGuides';
import { noteFromOneLine, oneLineNote } from './oneLine';
import { readNotesBlob } from './readNotesBlob';
import { readNotesFile } from './readNotesFile';
import { resolveMarkerName } from './resolveEdl';
import { noteLines } from './srtText';
import type { TimecodeSettings } from './timecode';

const DURATION = 300;

/** Pieces of note text that the formats treat specially, and plain words around them. */
const PIECES = [
  'wide',
  ' ',
  '  ',
  '\t',
  '|',
  '=',
  ';',
  '#',
  '\\',
  '\r',
  '\n',
  '\r\n',
  '🎬',
  'é',
  '&',
  '&amp;',
  '<i>x</i>',
  '<3',
  'a --> b',
  '·',
  ' · ',
  '[',
  ']',
  '2. 0:01.00  second',
  '1',
  '[empty note]',
  '\\[empty note]',
  'Scene cue 1',
  'Scene cue 2',
  'Scene cue 3',
  'Add your first cue note in Shotmark.',
];

const noteText = fc
  .array(fc.oneof(fc.constantFrom(...PIECES), fc.string({ maxLength: 4 })), { maxLength: 8 })
  .map((parts) => parts.join('').replaceAll('\u0000', ''));

/** A board of up to 12 confirmed notes, at least 0.1 s apart so no two share a frame. */
const board = fc
  .uniqueArray(fc.integer({ min: 0, max: DURATION * 10 }), { maxLength: 12 })
  .chain((slots) =>
    fc.tuple(
      fc.constant(slots.map((slot) => slot / 10)),
      fc.array(noteText, { minLength: slots.length, maxLength: slots.length }),
      fc.array(fc.constantFrom(...TONES), { minLength: slots.length, maxLength: slots.length }),
    ),
  )
  .map(([times, texts, tones]) =>
    times.map((time, i) => cue(`n${i}`, time, { note: texts[i]!, tone: tones[i] as Tone })),
  );

/** The time step a format writes, and what it keeps of a note's text and tone. */
interface Carried {
  within: number;
  text: (note: string) => string;
  tone?: (tone: Tone) => Tone;
}

/** LRC keeps a note's first line. */
const lrcText = (note: string) => noteLines(note)[0] ?? '';

const SETTINGS: TimecodeSettings = { rate: '25', start: '01:00:00:00' };

const CARRIED: Record<ExportFormat, Carried> = {
  text: { within: 0.01, text: (n) => trimText(n).replace(/\r\n?/g, '\n') },
  excel: { within: 0.0005, text: trimText },
  capcut: { within: 0.001, text: (n) => srtPlainText(noteLines(n).join('\n')) },
  vtt: { within: 0.001, text: (n) => noteLines(n).join('\n') },
  labels: { within: 1e-6, text: audacityLabelText },
  chapters: { within: 0.0005, text: trimText },
  resolve: {
    within: 1 / 50,
    text: (n) => noteFromOneLine(resolveMarkerName(n)),
    tone: (t) => t,
  },
  kdenlive: {
    within: 1 / 50,
    text: (n) => noteFromOneLine(oneLineNote(n)),
    tone: (t) => TONE_OF_KDENLIVE_CATEGORY[guideCategory(t)]!,
  },
  lrc: { within: 0.01, text: lrcText },
};

async function exportAndRead(format: ExportFormat, markers: Marker[]) {
  const file = await buildExportFile({
    audioDuration: DURATION,
    audioFileName: 'song.wav',
    format,
    markers,
    timecode: SETTINGS,
  });
  return { file, cues: await readNotesBlob(new File([file.data], file.filename), SETTINGS) };
}

describe('any board round-trips through every format, to what the format carries', () => {
  it.each(Object.keys(CARRIED) as ExportFormat[])('%s', async (format) => {
    const carried = CARRIED[format];
    await fc.assert(
      fc.asyncProperty(board, async (markers) => {
        const { cues } = await exportAndRead(format, markers);
        const sorted = [...markers].sort((a, b) => a.time - b.time);
        expect(cues.notes).toHaveLength(sorted.length);
        cues.notes.forEach((read, i) => {
          const original = sorted[i]!;
          expect(Math.abs(read.time - original.time)).toBeLessThanOrEqual(carried.within + 1e-9);
          expect(read.note).toBe(carried.text(original.note));
          expect(read.tone).toBe(carried.tone ? carried.tone(original.tone) : 'neutral');
        });
      }),
      { numRuns: format === 'excel' ? 40 : 300 },
    );
  });
});

/** Random edits of a file: cut a stretch, insert text, double or swap lines. */
const edits = fc.array(
  fc.oneof(
    fc.record({ kind: fc.constant('cut' as const), at: fc.nat(), length: fc.nat({ max: 20 }) }),
    fc.record({
      kind: fc.constant('insert' as const),
      at: fc.nat(),
      text: fc.oneof(noteText, fc.string()),
    }),
    fc.record({ kind: fc.constant('double' as const), at: fc.nat() }),
    fc.record({ kind: fc.constant('swap' as const), at: fc.nat(), with: fc.nat() }),
  ),
  { minLength: 1, maxLength: 6 },
);

type Edit = typeof edits extends fc.Arbitrary<(infer E)[]> ? E : never;

function mutate(text: string, changes: readonly Edit[]): string {
  let result = text;
  for (const change of changes) {
    const at = result.length === 0 ? 0 : change.at % (result.length + 1);
    if (change.kind === 'cut') result = result.slice(0, at) + result.slice(at + change.length);
    else if (change.kind === 'insert')
      result = result.slice(0, at) + change.text + result.slice(at);
    else {
      const lines = result.split('\n');
      const i = change.at % lines.length;
      if (change.kind === 'double') lines.splice(i, 0, lines[i]!);
      else {
        const j = change.with % lines.length;
        [lines[i], lines[j]] = [lines[j]!, lines[i]!];
      }
      result = lines.join('\n');
    }
  }
  return result;
}

/** A reading either gives real times or fails with a sentence that names a line or the file. */
function checkReading(text: string | Uint8Array): void {
  try {
    const cues = readNotesFile('f.txt', text, SETTINGS);
    for (const note of cues.notes) {
      expect(Number.isFinite(note.time)).toBe(true);
      expect(note.time).toBeGreaterThanOrEqual(0);
    }
  } catch (error) {
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toMatch(
      /^(Line \d+ of f\.txt |f\.txt holds edits but no markers)/,
    );
  }
}

const TEXT_FORMATS = (Object.keys(CARRIED) as ExportFormat[]).filter((f) => f !== 'excel');

describe('random and mutated files', () => {
  it('every exported file, mutated, reads or fails on a line', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.constantFrom(...TEXT_FORMATS),
        board,
        edits,
        async (format, markers, changes) => {
          const { file } = await exportAndRead(format, markers);
          checkReading(mutate(await file.data.text(), changes));
        },
      ),
      { numRuns: 1000 },
    );
  });

  it('random text after any header reads or fails on a line', () => {
    const headers = fc.constantFrom(
      '',
      '1\n',
      'WEBVTT\n\n',
      'Shotmark Notes\nAudio File: a\nDuration: 0:05.00\n\n',
      'TITLE: t\n',
      ';FFMETADATA1\n[CHAPTER]\n',
      '[',
      '[ti:x]\n',
      '0.5\t',
    );
    fc.assert(
      fc.property(headers, fc.string({ unit: 'binary', maxLength: 200 }), (header, rest) => {
        checkReading(`${header}${rest}`);
      }),
      { numRuns: 3000 },
    );
  });

  it('random bytes read or fail on a line', () => {
    fc.assert(
      fc.property(fc.uint8Array({ maxLength: 200 }), (bytes) => checkReading(bytes)),
      { numRuns: 1000 },
    );
  });
});
