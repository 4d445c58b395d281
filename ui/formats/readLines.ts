import type { Tone } from '../model/types';

/** One cue read from a file: its time in seconds, its text and its tone. */
export interface ImportedNote {
  time: number;
  note: string;
  tone: Tone;
}

/** The cues of one file and the finest step its times are written in, in seconds. */
export interface ImportedCues {
  notes: ImportedNote[];
  precision: number;
  /** Cues that the format's own parsing rules drop, which the status counts (WebVTT). */
  leftOut?: number;
}

/** What is wrong on one line of a file; the line is counted from 1. */
export class LineProblem extends Error {
  constructor(
    readonly line: number,
    readonly problem: string,
  ) {
    super(`Line ${line} ${problem}`);
  }
}

/** What is wrong with a file as a whole; the sentence follows the file's name. */
export class FileProblem extends Error {
  constructor(readonly problem: string) {
    super(problem);
  }
}

/** The lines of a text, split at CR LF, CR or LF. A final line break ends the last line. */
export function linesOf(text: string): string[] {
  const lines = text.split(/\r\n|\r|\n/);
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

/** A plain cue, untoned. */
export function plainNote(time: number, note: string): ImportedNote {
  return { time, note, tone: 'neutral' };
}

/** True for a non-empty run of the digits 0 to 9 and nothing else. */
export function isDigits(text: string): boolean {
  if (text === '') return false;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 48 || code > 57) return false;
  }
  return true;
}

/**
 * A time read from a file, refused on its line when it is not a real time: negative, or too
 * large to be a number at all.
 */
export function checkedTime(seconds: number, line: number): number {
  if (!Number.isFinite(seconds)) throw new LineProblem(line, 'has a time too large to read');
  if (seconds < 0) throw new LineProblem(line, 'has a time before 0');
  return seconds;
}

/** Minutes and seconds of a clock time must each stay below 60. */
export function checkClockFields(minutes: number, seconds: number, line: number): void {
  if (minutes > 59 || seconds > 59) {
    throw new LineProblem(line, 'has minutes or seconds past 59');
  }
}
