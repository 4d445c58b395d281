import type { Marker, Tone } from '../model/types';
import { trimText } from '../lib/text';
import { oneLineNote } from './oneLine';
import { groupBySlot, groupText } from './sameSlot';
import { frameAt, frameRate, startFrame, timecodeOfFrame, type TimecodeSettings } from './timecode';

/** The Resolve marker colour each tone is written as. */
export const RESOLVE_COLOR_OF_TONE: Record<Tone, string> = {
  neutral: 'Blue',
  sky: 'Cyan',
  mint: 'Mint',
  sun: 'Yellow',
  rose: 'Rose',
  violet: 'Purple',
  coral: 'Red',
  lime: 'Green',
  ocean: 'Sky',
};

/** Control characters, "|" (Resolve's field mark) and lone CRs become spaces in a marker name. */
// eslint-disable-next-line no-control-regex -- control characters are what is replaced
const NAME_BREAKERS = /[\u0000-\u001f\u007f|]/g;

/**
 * A marker's name: the whole note on one line, its lines (ending at CR LF, CR, LF, U+2028 or
 * U+2029) trimmed and joined by " · ", with "|", tabs and other control characters as spaces.
 */
export function resolveMarkerName(note: string): string {
  return trimText(oneLineNote(note.replace(/[\u2028\u2029]/g, '\n')).replace(NAME_BREAKERS, ' '));
}

/** A title line: the name with control characters as spaces, so it stays one line. */
function titleLine(title: string): string {
  // eslint-disable-next-line no-control-regex -- control characters are what is replaced
  return title.replace(/[\u0000-\u001f\u007f]/g, ' ');
}

/**
 * Timeline markers as an EDL in the CMX 3600 form Resolve exports and imports: per marker a
 * one-frame event at the note's frame (counted from the chosen start) and a comment line with
 * its colour, name and duration. Notes that land on one frame share a marker, their names
 * joined by " / " and coloured by the first. Event numbers have at least three digits.
 */
export function buildResolveEdl(
  title: string,
  selection: readonly Marker[],
  settings: TimecodeSettings,
): string {
  const rate = frameRate(settings.rate);
  const start = startFrame(settings.start, rate);
  const lines = [
    `TITLE: ${titleLine(title)}`,
    `FCM: ${rate.dropFrame ? 'DROP FRAME' : 'NON-DROP FRAME'}`,
    '',
  ];
  groupBySlot(selection, (m) => frameAt(m.time, rate)).forEach((group, index) => {
    const tcIn = timecodeOfFrame(start + group.slot, rate);
    const tcOut = timecodeOfFrame(start + group.slot + 1, rate);
    const colour = RESOLVE_COLOR_OF_TONE[group.notes[0]!.tone] ?? RESOLVE_COLOR_OF_TONE.neutral;
    const name = groupText(group.notes, (m) => resolveMarkerName(m.note));
    lines.push(
      `${String(index + 1).padStart(3, '0')}  001      V     C        ${tcIn} ${tcOut} ${tcIn} ${tcOut}`,
      ` |C:ResolveColor${colour} |M:${name} |D:1`,
      '',
    );
  });
  return lines.map((line) => `${line}\n`).join('');
}
