import {
  LineProblem,
  checkedTime,
  isDigits,
  linesOf,
  plainNote,
  type ImportedCues,
  type ImportedNote,
} from './readLines';

/** One "[…]" tag at the start of a lyric line: a time, the offset, or another header tag. */
type LrcTag = { time: number } | { offset: number } | { header: true };

/**
 * Reads "[mm:ss]", "[mm:ss.xx]" (also ":" or one to three digits after the seconds), "[offset:±ms]"
 * or "[key:value]" from the text inside the brackets; null for anything else. Seconds past 59 are
 * reported as a problem.
 */
function readTag(inside: string): LrcTag | 'seconds past 59' | null {
  const colon = inside.indexOf(':');
  if (colon <= 0) return null;
  const key = inside.slice(0, colon).trim();
  const value = inside.slice(colon + 1).trim();
  if (isDigits(key)) {
    const dot = value.search(/[.:]/);
    const seconds = dot < 0 ? value : value.slice(0, dot);
    const fraction = dot < 0 ? '' : value.slice(dot + 1);
    if (seconds.length !== 2 || !isDigits(seconds)) return null;
    if (dot >= 0 && (fraction.length < 1 || fraction.length > 3 || !isDigits(fraction)))
      return null;
    if (Number(seconds) > 59) return 'seconds past 59';
    const time =
      Number(key) * 60 +
      Number(seconds) +
      (fraction === '' ? 0 : Number(fraction) / 10 ** fraction.length);
    return { time };
  }
  if (!/^[A-Za-z#][A-Za-z0-9_-]*$/.test(key)) return null;
  if (key.toLowerCase() === 'offset') {
    const offset = Number(value);
    return /^[-+]?\d+$/.test(value) && Number.isFinite(offset) ? { offset } : { header: true };
  }
  return { header: true };
}

/** Enhanced LRC's word times ("<mm:ss.xx>" before a word) dropped from a line's text. */
function withoutWordTimes(text: string): string {
  const parts: string[] = [];
  let from = 0;
  let removed = false;
  let i = text.indexOf('<');
  while (i >= 0) {
    const close = text.indexOf('>', i + 1);
    if (close < 0) break;
    // The tag, if any, begins at the last "<" before this ">"; the text up to it is words.
    const open = text.lastIndexOf('<', close);
    const tag = readTag(text.slice(open + 1, close));
    if (tag && typeof tag === 'object' && 'time' in tag) {
      parts.push(text.slice(from, open));
      from = close + 1;
      removed = true;
    }
    i = text.indexOf('<', close + 1);
  }
  parts.push(text.slice(from));
  const words = parts.join('');
  return (removed ? words.replace(/ {2,}/g, ' ') : words).trim();
}

/** True where a line starts with an LRC tag: a time or a "[key:value]" header. */
export function startsWithLrcTag(line: string): boolean {
  const trimmed = line.trimStart();
  if (!trimmed.startsWith('[')) return false;
  const close = trimmed.indexOf(']');
  if (close < 0) return false;
  const tag = readTag(trimmed.slice(1, close));
  return tag !== null;
}

/**
 * Lyrics in LRC: each line starts with one or more "[mm:ss.xx]" tags, each a cue at that time
 * with the line's text as its note (enhanced "<mm:ss.xx>" word times removed). "[offset:±ms]"
 * moves every time (a positive offset makes the lyrics come sooner); the header tags (ti, ar, al,
 * by, length, re, ve and any other "[key:value]") are skipped, as are blank lines.
 */
export function readLrc(text: string): ImportedCues {
  const lines = linesOf(text);
  const timed: { time: number; note: string; line: number }[] = [];
  let offset = 0;
  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i]!.trim();
    if (line === '') continue;
    let at = 0;
    const times: number[] = [];
    let header = false;
    while (line[at] === '[') {
      const close = line.indexOf(']', at + 1);
      if (close < 0) break;
      const tag = readTag(line.slice(at + 1, close));
      if (tag === 'seconds past 59') throw new LineProblem(i + 1, 'has seconds past 59');
      if (!tag) break;
      if ('time' in tag) times.push(tag.time);
      else if ('offset' in tag) {
        offset = tag.offset;
        header = true;
      } else header = true;
      at = close + 1;
    }
    if (times.length === 0) {
      if (header && line.slice(at).trim() === '') continue;
      throw new LineProblem(i + 1, 'is not a timed lyric line such as "[00:12.34]words"');
    }
    const note = withoutWordTimes(line.slice(at));
    for (const time of times) timed.push({ time, note, line: i + 1 });
  }
  const notes: ImportedNote[] = timed.map((cue) =>
    plainNote(checkedTime(cue.time - offset / 1000, cue.line), cue.note),
  );
  return { notes, precision: 0.01 };
}
