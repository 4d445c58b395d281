import { vttPlainText } from './cueText';
import { LineProblem, plainNote, type ImportedCues, type ImportedNote } from './readLines';
import { placeholderCueText } from './srtText';

/*
 * WebVTT by the format's own parsing rules (the WebVTT parser algorithm, "collect a WebVTT
 * block", "collect WebVTT cue timings and settings" and "collect a WebVTT timestamp"), as the
 * web-platform-tests parsing suite checks them. Browsers recover from a broken block by
 * dropping it and reading on, so this reader does too: a cue whose timings do not parse is left
 * out and counted, and only a file without the "WEBVTT" signature is refused.
 */

const isAsciiWhitespace = (char: string | undefined) =>
  char === ' ' || char === '\t' || char === '\n' || char === '\f' || char === '\r';

const isDigit = (char: string | undefined) => char !== undefined && char >= '0' && char <= '9';

/** A cursor over one string, as the parser's "position" pointer. */
interface Cursor {
  text: string;
  at: number;
}

function skipWhitespace(cursor: Cursor): void {
  while (isAsciiWhitespace(cursor.text[cursor.at])) cursor.at += 1;
}

function collectDigits(cursor: Cursor): string {
  const from = cursor.at;
  while (isDigit(cursor.text[cursor.at])) cursor.at += 1;
  return cursor.text.slice(from, cursor.at);
}

/** "Collect a WebVTT timestamp": [h…:]mm:ss.ttt with minutes and seconds below 60, or null. */
export function collectTimestamp(cursor: Cursor): number | null {
  if (!isDigit(cursor.text[cursor.at])) return null;
  let first = collectDigits(cursor);
  const hoursGiven = first.length !== 2 || Number(first) > 59;
  if (cursor.text[cursor.at] !== ':') return null;
  cursor.at += 1;
  let second = collectDigits(cursor);
  if (second.length !== 2) return null;
  let third: string;
  if (hoursGiven || cursor.text[cursor.at] === ':') {
    if (cursor.text[cursor.at] !== ':') return null;
    cursor.at += 1;
    third = collectDigits(cursor);
    if (third.length !== 2) return null;
  } else {
    third = second;
    second = first;
    first = '0';
  }
  if (cursor.text[cursor.at] !== '.') return null;
  cursor.at += 1;
  const millis = collectDigits(cursor);
  if (millis.length !== 3) return null;
  if (Number(second) > 59 || Number(third) > 59) return null;
  const seconds =
    Number(first) * 3600 + Number(second) * 60 + Number(third) + Number(millis) / 1000;
  return Number.isFinite(seconds) ? seconds : null;
}

/** "Collect WebVTT cue timings and settings": the start time, or null; settings are ignored. */
export function cueStart(line: string): number | null {
  const cursor: Cursor = { text: line, at: 0 };
  skipWhitespace(cursor);
  const start = collectTimestamp(cursor);
  if (start === null) return null;
  skipWhitespace(cursor);
  if (line.slice(cursor.at, cursor.at + 3) !== '-->') return null;
  cursor.at += 3;
  skipWhitespace(cursor);
  return collectTimestamp(cursor) === null ? null : start;
}

/** What one collected block was: a cue, a cue whose timings failed, or anything else. */
type Block = { cue: { start: number; text: string } } | { failed: true } | null;

/** The parser's state across blocks: the input and its position. */
interface Parser {
  input: string;
  at: number;
}

/** The next line from the position, which then moves past its LF; `eof` when none ended it. */
function collectLine(parser: Parser): { line: string; eof: boolean } {
  const end = parser.input.indexOf('\n', parser.at);
  if (end < 0) {
    const line = parser.input.slice(parser.at);
    parser.at = parser.input.length;
    return { line, eof: true };
  }
  const line = parser.input.slice(parser.at, end);
  parser.at = end + 1;
  return { line, eof: false };
}

/** "Collect a WebVTT block". Style sheets and regions are read past, as they carry no cues. */
function collectBlock(parser: Parser, inHeader: boolean): Block {
  let lineCount = 0;
  let previous = parser.at;
  let buffer = '';
  let seenArrow = false;
  let cue: { start: number } | null = null;
  let failed = false;
  for (;;) {
    const { line, eof } = collectLine(parser);
    lineCount += 1;
    if (line.includes('-->')) {
      if (!inHeader && (lineCount === 1 || (lineCount === 2 && !seenArrow))) {
        seenArrow = true;
        previous = parser.at;
        const start = cueStart(line);
        if (start === null) {
          cue = null;
          failed = true;
        } else {
          cue = { start };
          failed = false;
          buffer = '';
        }
      } else {
        parser.at = previous;
        break;
      }
    } else if (line === '') {
      break;
    } else {
      if (buffer !== '') buffer += '\n';
      buffer += line;
      previous = parser.at;
    }
    if (eof) break;
  }
  if (cue) return { cue: { start: cue.start, text: buffer } };
  return failed ? { failed: true } : null;
}

/**
 * WebVTT cues, each a note at its start with its text as plain text. Cues the format's parser
 * drops (timings that do not parse, an odd time such as 00:75.000) are left out and counted in
 * `leftOut`. Line ends are CR LF, CR or LF, and NUL characters read as U+FFFD.
 */
export function readWebVtt(text: string): ImportedCues {
  const input = text.replaceAll('\u0000', '\ufffd').replace(/\r\n?/g, '\n');
  const signatureEnd = input[6];
  if (
    !input.startsWith('WEBVTT') ||
    (input.length > 6 && signatureEnd !== ' ' && signatureEnd !== '\t' && signatureEnd !== '\n')
  ) {
    throw new LineProblem(1, 'is not the "WEBVTT" signature');
  }
  const notes: ImportedNote[] = [];
  let leftOut = 0;
  const parser: Parser = { input, at: 0 };
  collectLine(parser);
  if (parser.at >= input.length) return { notes, precision: 0.001, leftOut };
  if (input[parser.at] !== '\n') collectBlock(parser, true);
  else parser.at += 1;
  while (input[parser.at] === '\n') parser.at += 1;
  while (parser.at < input.length) {
    const block = collectBlock(parser, false);
    if (block && 'cue' in block) {
      const number = notes.length + 1;
      const { start, text: cueText } = block.cue;
      const note = cueText === placeholderCueText(number) ? '' : vttPlainText(cueText);
      notes.push(plainNote(start, note));
    } else if (block) {
      leftOut += 1;
    }
    while (input[parser.at] === '\n') parser.at += 1;
  }
  return { notes, precision: 0.001, leftOut };
}
