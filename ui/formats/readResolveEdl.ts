import type { Tone } from '../model/types';
import { LineProblem, linesOf, type ImportedCues, type ImportedNote } from './readLines';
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

const TC = String.raw`(\d{2,}:\d{2}:\d{2}[:;.]\d{2,3})`;
/** Event number, reel, track, transition (a dissolve adds its length), source in/out, record in/out. */
const EVENT_LINE = new RegExp(
  String.raw`^\s*(\d+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+\d+)?\s+${TC}\s+${TC}\s+${TC}\s+${TC}\s*$`,
);

/** The name and colour of a marker comment " |C:ResolveColor… |M:… |D:…"; text before the first "|" is Resolve's note field. */
function markerComment(line: string): { name: string; tone: Tone | null } {
  const colour = /\|C:ResolveColor([A-Za-z]+)/.exec(line)?.[1];
  const nameStart = line.indexOf('|M:');
  const name =
    nameStart < 0
      ? ''
      : line
          .slice(nameStart + 3)
          .replace(/\s\|D:\d*\s*$/, '')
          .trim();
  const before = line.slice(0, line.indexOf('|')).trim();
  return {
    name: [name, before].filter((part) => part !== '').join('\n'),
    tone: colour === undefined ? null : (TONE_OF_RESOLVE_COLOR[colour] ?? 'neutral'),
  };
}

/**
 * Timeline markers from a CMX 3600 EDL as Resolve writes them: each event is a marker at its
 * record-in timecode, counted from the chosen start at the chosen frame rate; its " |C: |M: |D:"
 * comment line gives the colour and name. Drop-frame timecode (an "FCM: DROP FRAME" line or ";"
 * before the frames) switches the chosen rate to its drop-frame form. TITLE lines and "*"
 * comments are skipped.
 */
export function readResolveEdl(text: string, settings: TimecodeSettings): ImportedCues {
  const chosen = frameRate(settings.rate);
  let rate: FrameRate = chosen;
  const lines = linesOf(text);
  const notes: ImportedNote[] = [];
  let commented = true;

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

  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i]!;
    const trimmed = line.trim();
    if (trimmed === '' || trimmed.startsWith('*') || /^TITLE:/i.test(trimmed)) continue;
    if (/^FCM:/i.test(trimmed)) {
      useDropFrame(/^FCM:\s*DROP/i.test(trimmed), i + 1);
      continue;
    }
    const event = EVENT_LINE.exec(line);
    if (!event && /\|[CM]:/.test(line)) {
      if (notes.length === 0) throw new LineProblem(i + 1, 'is a marker comment before any event');
      // Only the first marker comment of an event names it.
      if (!commented) {
        const comment = markerComment(line);
        const last = notes[notes.length - 1]!;
        last.note = comment.name;
        if (comment.tone) last.tone = comment.tone;
        commented = true;
      }
      continue;
    }
    if (!event) throw new LineProblem(i + 1, 'is not an EDL event line');
    const parts = parseTimecode(event[7]!)!;
    if (parts.semicolon && !rate.dropFrame) useDropFrame(true, i + 1);
    const frame = frameOfTimecode(parts, rate);
    if (typeof frame === 'string') throw new LineProblem(i + 1, frame);
    const time = secondsAtFrame(frame - startFrame(settings.start, rate), rate);
    notes.push({ time, note: '', tone: 'neutral' });
    commented = false;
  }
  return { notes, precision: secondsAtFrame(0.5, rate) };
}
