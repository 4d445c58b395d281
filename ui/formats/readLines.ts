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
