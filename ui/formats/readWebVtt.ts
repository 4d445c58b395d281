import { LineProblem, linesOf, plainNote, type ImportedCues } from './readLines';
import { timestampSeconds, unplaceholdered } from './readSrt';

const TIME = String.raw`(?:(\d+):)?(\d{2}):(\d{2})\.(\d{3})`;
const VTT_TIMING = new RegExp(String.raw`^${TIME}[ \t]+-->[ \t]+${TIME}(?:[ \t].*)?$`);

const NAMED_REFERENCES: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  nbsp: '\u00a0',
  lrm: '\u200e',
  rlm: '\u200f',
};

/** Cue text as plain text: tags (voice, italics, timestamps) dropped, references resolved. */
export function vttPlainText(text: string): string {
  return text
    .replace(/<[^>]*>/g, '')
    .replace(/&(#x[0-9a-f]+|#\d+|[a-z]+);/gi, (whole, name: string) => {
      if (name.startsWith('#')) {
        const code =
          name[1] === 'x' || name[1] === 'X'
            ? parseInt(name.slice(2), 16)
            : parseInt(name.slice(1), 10);
        return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
      }
      return NAMED_REFERENCES[name] ?? whole;
    });
}

/**
 * WebVTT cues: after the "WEBVTT" header block, blocks separated by blank lines; a cue has an
 * optional identifier line, a "from --> to" line and its text. NOTE, STYLE and REGION blocks
 * are skipped. Each cue becomes a note at its start.
 */
export function readWebVtt(text: string): ImportedCues {
  const lines = linesOf(text);
  if (!/^WEBVTT(?:[ \t]|$)/.test(lines[0] ?? '')) {
    throw new LineProblem(1, 'is not the "WEBVTT" header');
  }
  let i = 1;
  while (i < lines.length && lines[i] !== '') i += 1;
  const notes = [];
  while (i < lines.length) {
    if (lines[i]!.trim() === '') {
      i += 1;
      continue;
    }
    const blockStart = i;
    const block: string[] = [];
    while (i < lines.length && lines[i]!.trim() !== '') {
      block.push(lines[i]!);
      i += 1;
    }
    if (/^(?:NOTE|STYLE|REGION)(?:[ \t]|$)/.test(block[0]!)) continue;
    const timingAt = block[0]!.includes('-->') ? 0 : 1;
    const timing = VTT_TIMING.exec(block[timingAt] ?? '');
    if (!timing) {
      throw new LineProblem(
        blockStart + Math.min(timingAt, block.length - 1) + 1,
        timingAt < block.length
          ? 'is not a cue time line'
          : 'is a cue identifier with no cue time line',
      );
    }
    const start = timestampSeconds(timing.slice(1, 5));
    const cueText = vttPlainText(block.slice(timingAt + 1).join('\n'));
    notes.push(plainNote(start, unplaceholdered(cueText, notes.length + 1)));
  }
  return { notes, precision: 0.001 };
}
