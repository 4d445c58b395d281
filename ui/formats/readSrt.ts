import { LineProblem, linesOf, plainNote, type ImportedCues } from './readLines';
import { PLACEHOLDER_SRT } from './srtText';

const TIME = String.raw`(\d+):(\d{2}):(\d{2})[,.](\d{1,3})`;
const SRT_TIMING = new RegExp(String.raw`^\s*${TIME}\s+-->\s+${TIME}(?:\s.*)?$`);

/** Seconds of the captured hours, minutes, seconds and fraction digits of a timestamp. */
export function timestampSeconds(parts: readonly (string | undefined)[]): number {
  const [hours, minutes, seconds, fraction] = parts.map((p) => p ?? '0');
  return Number(hours) * 3600 + Number(minutes) * 60 + Number(seconds) + Number(`0.${fraction}`);
}

/** The SRT and WebVTT exports write "Scene cue {n}" for an empty note; it reads back empty. */
export function unplaceholdered(text: string, number: number): string {
  return text === `Scene cue ${number}` ? '' : text;
}

/**
 * SubRip cues: blocks of a cue number, a "from --> to" line and text lines, separated by blank
 * lines. Each cue becomes a note at its start. The file this app writes for an empty board
 * (its single "Add your first cue note" cue) reads as no cues.
 */
export function readSrt(text: string): ImportedCues {
  if (text === PLACEHOLDER_SRT || text === `${PLACEHOLDER_SRT}\n`) {
    return { notes: [], precision: 0.001 };
  }
  const lines = linesOf(text);
  const notes = [];
  let i = 0;
  while (i < lines.length) {
    if (lines[i]!.trim() === '') {
      i += 1;
      continue;
    }
    if (!/^\d+$/.test(lines[i]!.trim())) throw new LineProblem(i + 1, 'is not a cue number');
    i += 1;
    const timing = i < lines.length ? SRT_TIMING.exec(lines[i]!) : null;
    if (!timing) {
      throw i < lines.length
        ? new LineProblem(i + 1, 'is not a cue time line')
        : new LineProblem(i, 'is a cue number at the end of the file, with no cue time line');
    }
    i += 1;
    const textLines: string[] = [];
    while (i < lines.length && lines[i]!.trim() !== '') {
      textLines.push(lines[i]!);
      i += 1;
    }
    const start = timestampSeconds(timing.slice(1, 5));
    notes.push(plainNote(start, unplaceholdered(textLines.join('\n'), notes.length + 1)));
  }
  return { notes, precision: 0.001 };
}
