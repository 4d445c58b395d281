import {
  LineProblem,
  checkedTime,
  plainNote,
  type ImportedCues,
  type ImportedNote,
} from './readLines';

interface LogicalLine {
  /** The line as written, escapes included. */
  raw: string;
  /** Where it starts in the file, counted from 1. */
  line: number;
}

/**
 * Splits ffmpeg metadata into lines: an unescaped CR, LF, CR LF or NUL ends a line, while a
 * backslash keeps the next character, a line end included, in the line.
 */
function logicalLines(text: string): LogicalLine[] {
  const result: LogicalLine[] = [];
  let from = 0;
  let start = 1;
  let line = 1;
  for (let i = 0; i < text.length; i += 1) {
    const char = text[i]!;
    if (char === '\\' && i + 1 < text.length) {
      const next = text[i + 1]!;
      i += 1;
      if (next === '\n' || (next === '\r' && text[i + 1] !== '\n')) line += 1;
      continue;
    }
    if (char === '\n' || char === '\r' || char === '\u0000') {
      result.push({ raw: text.slice(from, i), line: start });
      if (char === '\r' && text[i + 1] === '\n') i += 1;
      from = i + 1;
      line += char === '\u0000' ? 0 : 1;
      start = line;
    }
  }
  if (from < text.length) result.push({ raw: text.slice(from), line: start });
  return result;
}

/** The text with each backslash escape replaced by the character it keeps. */
function unescape(text: string): string {
  return text.replace(/\\([\s\S])/g, '$1');
}

/** The position of the first "=" that no backslash escapes, or -1. */
function unescapedEquals(raw: string): number {
  for (let i = 0; i < raw.length; i += 1) {
    if (raw[i] === '\\') i += 1;
    else if (raw[i] === '=') return i;
  }
  return -1;
}

interface OpenChapter {
  line: number;
  timebase: [number, number];
  start: number | null;
  title: string;
}

/**
 * Chapters from ffmpeg's metadata format: ";FFMETADATA1", then [CHAPTER] sections with
 * TIMEBASE (1/1000000000 when absent), START, END and title. Lines starting with ";" or "#"
 * are comments; other sections and keys are skipped. Each chapter becomes a note at its start,
 * titled by its title.
 */
export function readChapters(text: string): ImportedCues {
  const lines = logicalLines(text);
  if (lines[0]?.raw !== ';FFMETADATA1') throw new LineProblem(1, 'is not ";FFMETADATA1"');
  const notes: ImportedNote[] = [];
  let chapter: OpenChapter | null = null;
  let finest = 0.001;

  const close = () => {
    if (!chapter) return;
    if (chapter.start === null)
      throw new LineProblem(chapter.line, 'starts a chapter without START');
    const [num, den] = chapter.timebase;
    const time = checkedTime((chapter.start * num) / den, chapter.line);
    notes.push(plainNote(time, chapter.title));
    finest = Math.min(finest, num / den);
    chapter = null;
  };

  for (const { raw, line } of lines.slice(1)) {
    if (raw === '' || raw.startsWith(';') || raw.startsWith('#')) continue;
    if (raw.startsWith('[')) {
      close();
      if (raw === '[CHAPTER]') chapter = { line, timebase: [1, 1e9], start: null, title: '' };
      continue;
    }
    const equals = unescapedEquals(raw);
    if (equals < 0) throw new LineProblem(line, 'is not a "key=value" line');
    if (!chapter) continue;
    const key = unescape(raw.slice(0, equals));
    const value = unescape(raw.slice(equals + 1));
    if (key === 'TIMEBASE') {
      const match = /^(\d+)\/(\d+)$/.exec(value);
      if (!match || Number(match[1]) === 0 || Number(match[2]) === 0) {
        throw new LineProblem(line, 'has a TIMEBASE that is not a fraction such as 1/1000');
      }
      chapter.timebase = [Number(match[1]), Number(match[2])];
    } else if (key === 'START' || key === 'END') {
      if (!/^-?\d+$/.test(value))
        throw new LineProblem(line, `has a ${key} that is not a whole number`);
      if (key === 'START') chapter.start = Number(value);
    } else if (key === 'title') {
      chapter.title = value;
    }
  }
  close();
  return { notes, precision: finest / 2 };
}
