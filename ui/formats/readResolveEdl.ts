import type { Tone } from '../model/types';
import { noteFromOneLine } from './oneLine';
import {
  FileProblem,
  LineProblem,
  isDigits,
  linesOf,
  type ImportedCues,
  type ImportedNote,
} from './readLines';
import { RESOLVE_COLOR_OF_TONE } from './resolveEdl';
import {
  frameOfTimecode,
  frameRate,
  parseTimecode,
  secondsAtFrame,
  startFrame,
  withDropFrame,
  type FrameRate,
  type TimecodeSettings,
} from './timecode';

/**
 * Every Resolve marker colour read back as a tone: the nine written ones exactly, the other
 * seven as the nearest tone.
 */
export const TONE_OF_RESOLVE_COLOR: Readonly<Record<string, Tone>> = {
  ...Object.fromEntries(
    Object.entries(RESOLVE_COLOR_OF_TONE).map(([tone, colour]) => [colour, tone as Tone]),
  ),
  Pink: 'rose',
  Fuchsia: 'rose',
  Lavender: 'violet',
  Lemon: 'sun',
  Sand: 'coral',
  Cocoa: 'coral',
  Cream: 'neutral',
};

/**
 * Avid locator colours read as the tone whose swatch is nearest (CIELAB distance to the default
 * theme's swatches): red #ff0000 coral, green #00ff00 lime, blue #0000ff violet, cyan #00ffff sky,
 * magenta #ff00ff violet, yellow #ffff00 lime, white neutral, black neutral (no tone is dark),
 * pink #ffc0cb rose, orange #ffa500 sun, purple #800080 violet.
 */
export const TONE_OF_AVID_COLOR: Readonly<Record<string, Tone>> = {
  RED: 'coral',
  GREEN: 'lime',
  BLUE: 'violet',
  CYAN: 'sky',
  MAGENTA: 'violet',
  YELLOW: 'lime',
  WHITE: 'neutral',
  BLACK: 'neutral',
  PINK: 'rose',
  ORANGE: 'sun',
  PURPLE: 'violet',
};

/** "{timecode} {colour} {name}" after "LOC:"; a first word that is no colour begins the name. */
function avidLocator(text: string): { timecode: string; tone: Tone; name: string } {
  let i = 0;
  const skipSpace = () => {
    while (i < text.length && /\s/.test(text[i]!)) i += 1;
  };
  const word = () => {
    const from = i;
    while (i < text.length && !/\s/.test(text[i]!)) i += 1;
    return text.slice(from, i);
  };
  skipSpace();
  const timecode = word();
  skipSpace();
  const nameStart = i;
  const tone = TONE_OF_AVID_COLOR[word().toUpperCase()];
  if (!tone) return { timecode, tone: 'neutral', name: text.slice(nameStart).trim() };
  return { timecode, tone, name: text.slice(i).trim() };
}

/** Where the user changes the timeline start: the More menu's item of that name. */
export const START_SETTING = 'More ▸ Start timecode';

const MARKERS_SENTENCE = 'holds edits but no markers; Shotmark imports markers';

/** The words of a line, split at runs of white space. */
function wordsOf(line: string): string[] {
  const trimmed = line.trim();
  return trimmed === '' ? [] : trimmed.split(/\s+/);
}

/**
 * An event line: number, reel, track, transition (a dissolve or wipe adds its length), source in
 * and out, record in and out. Gives the record-in timecode, or null when the line is not one.
 */
function eventRecordIn(words: readonly string[]): string | null {
  if (words.length !== 8 && words.length !== 9) return null;
  if (!isDigits(words[0]!)) return null;
  if (words.length === 9 && !isDigits(words[4]!)) return null;
  const times = words.slice(-4);
  return times.every((tc) => parseTimecode(tc) !== null) ? times[2]! : null;
}

/** The name and colour of a Resolve marker comment " |C:ResolveColor… |M:… |D:…". */
function markerComment(line: string): { name: string; tone: Tone | null } {
  const colourAt = line.indexOf('|C:ResolveColor');
  let colour = '';
  if (colourAt >= 0) {
    let end = colourAt + '|C:ResolveColor'.length;
    while (end < line.length && /[A-Za-z]/.test(line[end]!)) end += 1;
    colour = line.slice(colourAt + '|C:ResolveColor'.length, end);
  }
  const nameAt = line.indexOf('|M:');
  let name = '';
  if (nameAt >= 0) {
    const durationAt = line.indexOf('|D:', nameAt);
    name = line.slice(nameAt + 3, durationAt < 0 ? line.length : durationAt).trim();
  }
  // Text before the first "|" is Resolve's note field.
  const before = line
    .slice(0, line.indexOf('|'))
    .replace(/^\s*\*/, '')
    .trim();
  return {
    name: [noteFromOneLine(name), before].filter((part) => part !== '').join('\n'),
    tone: colour === '' ? null : (TONE_OF_RESOLVE_COLOR[colour] ?? 'neutral'),
  };
}

/**
 * Timeline markers from a CMX 3600 EDL: as Resolve writes them (an event with a " |C: |M: |D:"
 * comment line giving its colour and name; the marker sits at the event's record in), and as
 * Avid writes them ("* LOC: {timecode} {colour} {name}" locators at that record time). Times
 * count from the chosen start at the chosen frame rate; drop-frame timecode (an "FCM: DROP
 * FRAME" line or ";" before the frames) switches the rate to its drop-frame form. Other comments,
 * TITLE lines and the edit list's own notes (M2, AUD, SPLIT, …) are skipped; events without a
 * marker comment are edits. A file of edits without any marker is refused, not read as notes.
 */
export function readResolveEdl(text: string, settings: TimecodeSettings): ImportedCues {
  const chosen = frameRate(settings.rate);
  let rate: FrameRate = chosen;
  const lines = linesOf(text);
  const notes: ImportedNote[] = [];
  let events = 0;
  /** The last event, while it may still get its marker comment. */
  let open: { recordIn: string; line: number } | null = null;

  const useDropFrame = (dropFrame: boolean, line: number) => {
    const switched = withDropFrame(chosen, dropFrame);
    if (!switched) {
      throw new LineProblem(
        line,
        `is drop-frame timecode, which needs 29.97 or 59.94 fps (${chosen.label} is chosen)`,
      );
    }
    rate = switched;
  };

  /** Where the file said "FCM: DROP FRAME" or "NON-DROP FRAME"; it matters once a marker is read. */
  let frameCountMode: { dropFrame: boolean; line: number } | null = null;

  /** The time of a timecode on a line, refused when it does not exist or is before the start. */
  const timeOf = (timecode: string, line: number, what: string): number => {
    if (frameCountMode) {
      useDropFrame(frameCountMode.dropFrame, frameCountMode.line);
      frameCountMode = null;
    }
    const parts = parseTimecode(timecode);
    if (!parts) throw new LineProblem(line, `has ${what} ${timecode}, which is not a timecode`);
    if (parts.semicolon && !rate.dropFrame) useDropFrame(true, line);
    const frame = frameOfTimecode(parts, rate);
    if (typeof frame === 'string') throw new LineProblem(line, frame);
    const start = startFrame(settings.start, rate);
    if (frame < start) {
      throw new LineProblem(
        line,
        `has ${what} ${timecode}, which is before the timeline start ${settings.start}; set the start to 00:00:00:00 in ${START_SETTING}`,
      );
    }
    return secondsAtFrame(frame - start, rate);
  };

  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i]!;
    const words = wordsOf(line);
    if (words.length === 0) continue;
    const first = words[0]!;
    if (line.includes('|C:') || line.includes('|M:')) {
      if (events === 0) throw new LineProblem(i + 1, 'is a marker comment before any event');
      // Only the first marker comment of an event names it.
      if (open) {
        const comment = markerComment(line);
        const time = timeOf(open.recordIn, open.line, 'record time');
        notes.push({ time, note: comment.name, tone: comment.tone ?? 'neutral' });
        open = null;
      }
      continue;
    }
    if (first.startsWith('*')) {
      const comment = line.trim().slice(1).trimStart();
      if (/^LOC:/i.test(comment)) {
        const locator = avidLocator(comment.slice(4));
        notes.push({
          time: timeOf(locator.timecode, i + 1, 'locator time'),
          note: locator.name,
          tone: locator.tone,
        });
      }
      continue;
    }
    if (/^TITLE:/i.test(first)) continue;
    if (/^FCM:/i.test(first)) {
      frameCountMode = { dropFrame: /^FCM:\s*DROP/i.test(line.trim()), line: i + 1 };
      continue;
    }
    const recordIn = eventRecordIn(words);
    if (recordIn !== null) {
      events += 1;
      open = { recordIn, line: i + 1 };
      continue;
    }
    // An edit list's own notes (M2 speed changes, AUD channels, SPLIT, EFFECTS NAME IS …)
    // start with a word; a line starting with anything else is not part of an EDL.
    if (isDigits(first) || !/^[A-Za-z>]/.test(first)) {
      throw new LineProblem(i + 1, 'is not an EDL event line');
    }
  }
  if (notes.length === 0 && events > 0) throw new FileProblem(MARKERS_SENTENCE);
  return { notes, precision: secondsAtFrame(0.5, rate) };
}
