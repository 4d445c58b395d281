import { srtPlainText } from './cueText';
import {
  LineProblem,
  checkedTime,
  isDigits,
  linesOf,
  plainNote,
  type ImportedCues,
  type ImportedNote,
} from './readLines';
import { PLACEHOLDER_SRT, placeholderCueText } from './srtText';

/** The start and end of one SubRip time line, or why its times are not real times. */
type SrtTiming = { start: number; end: number } | { problem: string };

const isSpace = (char: string | undefined) => char === ' ' || char === '\t';

/**
 * Reads "h:m:s,ms" from `at`: one or more hour digits, one or two minute and second digits,
 * "," or "." and one to three digits of a fraction ("5" is 0.5 s, "05" 0.05 s, as srt-parser-2
 * reads them). Returns the seconds and where the timestamp ends, or null.
 */
function readTimestamp(
  line: string,
  at: number,
): { seconds: number; end: number; fields: [number, number] } | null {
  const fields: string[] = [];
  let i = at;
  for (let field = 0; field < 4; field += 1) {
    const from = i;
    while (i < line.length && line.charCodeAt(i) >= 48 && line.charCodeAt(i) <= 57) i += 1;
    const digits = line.slice(from, i);
    const limit = field === 0 ? Infinity : field === 3 ? 3 : 2;
    if (digits.length === 0 || digits.length > limit) return null;
    fields.push(digits);
    const separator = line[i];
    if (field < 2) {
      if (separator !== ':') return null;
      i += 1;
    } else if (field === 2) {
      if (separator !== ',' && separator !== '.') return null;
      i += 1;
    }
  }
  const [hours, minutes, seconds, fraction] = fields.map(Number) as [
    number,
    number,
    number,
    number,
  ];
  const total = hours * 3600 + minutes * 60 + seconds + fraction / 10 ** fields[3]!.length;
  return { seconds: total, end: i, fields: [minutes, seconds] };
}

/** Reads an arrow at `at`: one or two "-" then ">", with any spaces between and around them. */
function readArrow(line: string, at: number): number | null {
  let i = at;
  let dashes = 0;
  while (i < line.length) {
    if (line[i] === '-' && dashes < 2) dashes += 1;
    else if (!isSpace(line[i])) break;
    i += 1;
  }
  if (dashes === 0 || line[i] !== '>') return null;
  return i + 1;
}

/**
 * A SubRip time line: "start --> end", the arrow spaced any way, and optionally position fields
 * ("X1:40 X2:600 Y1:20 Y2:50") after the end. Null when the line is not one.
 */
export function srtTiming(line: string): SrtTiming | null {
  let i = 0;
  while (isSpace(line[i])) i += 1;
  const start = readTimestamp(line, i);
  if (!start) return null;
  const afterArrow = readArrow(line, start.end);
  if (afterArrow === null) return null;
  i = afterArrow;
  while (isSpace(line[i])) i += 1;
  const end = readTimestamp(line, i);
  if (!end || (end.end < line.length && !isSpace(line[end.end]))) return null;
  for (const stamp of [start, end]) {
    const [minutes, seconds] = stamp.fields;
    if (minutes > 59 || seconds > 59) return { problem: 'has minutes or seconds past 59' };
  }
  return { start: start.seconds, end: end.seconds };
}

/** True where a cue starts: a time line, or a line of digits with a time line after it. */
function cueStartAt(lines: readonly string[], i: number): 'number' | 'timing' | null {
  const line = lines[i];
  if (line === undefined) return null;
  if (isDigits(line.trim()) && i + 1 < lines.length && srtTiming(lines[i + 1]!)) return 'number';
  return srtTiming(line) ? 'timing' : null;
}

/**
 * SubRip cues as people write them: a cue number (optional) and a time line start each cue,
 * whether or not a blank line comes before; a blank line ends a cue only where what follows is a
 * cue start or the end of the file, so a blank line inside a text stays in it. Tags are dropped.
 * Each cue becomes a note at its start. The file this app writes for an empty board (its single
 * "Add your first cue note" cue, ending with one line break) reads as no cues.
 */
export function readSrt(text: string): ImportedCues {
  if (text.replace(/\r\n?/g, '\n') === PLACEHOLDER_SRT) return { notes: [], precision: 0.001 };
  const lines = linesOf(text);
  const notes: ImportedNote[] = [];
  let i = 0;
  while (i < lines.length) {
    if (lines[i]!.trim() === '') {
      i += 1;
      continue;
    }
    const start = cueStartAt(lines, i);
    if (!start) {
      throw new LineProblem(
        i + 1,
        isDigits(lines[i]!.trim())
          ? 'is a cue number without a cue time line after it'
          : 'is not a cue number or a cue time line',
      );
    }
    const timingLine = start === 'number' ? i + 1 : i;
    const timing = srtTiming(lines[timingLine]!)!;
    if ('problem' in timing) throw new LineProblem(timingLine + 1, timing.problem);
    const time = checkedTime(timing.start, timingLine + 1);
    i = timingLine + 1;
    const textLines: string[] = [];
    while (i < lines.length && !cueStartAt(lines, i)) {
      if (lines[i]!.trim() === '') {
        let next = i;
        while (next < lines.length && lines[next]!.trim() === '') next += 1;
        if (next >= lines.length || cueStartAt(lines, next)) break;
        textLines.push(...lines.slice(i, next));
        i = next;
        continue;
      }
      textLines.push(lines[i]!);
      i += 1;
    }
    const raw = textLines.join('\n');
    const number = notes.length + 1;
    notes.push(plainNote(time, raw === placeholderCueText(number) ? '' : srtPlainText(raw)));
  }
  return { notes, precision: 0.001 };
}
