import type { Marker } from '../model/types';
import { formatSrtTimestamp } from '../lib/clock';
import { trimText } from '../lib/text';
import { cueEnd } from './cueTiming';

export const PLACEHOLDER_SRT = [
  '1',
  '00:00:00,000 --> 00:00:02,000',
  'Add your first cue note in Shotmark.',
  '',
].join('\n');

/** What the subtitle files write for the empty note numbered `number` (from 1). */
export function placeholderCueText(number: number): string {
  return `Scene cue ${number}`;
}

/** The non-empty lines of a trimmed note, each trimmed; lines end at CR LF, CR or LF. */
export function noteLines(note: string): string[] {
  return trimText(note)
    .split(/\r\n|\r|\n/)
    .map((line) => trimText(line))
    .filter((line) => line !== '');
}

/**
 * One cue's text: the note's non-empty lines, each trimmed; "Scene cue {n}" for an empty note.
 * The result never contains an empty line, which would end the cue early in SRT. A note whose
 * text is its own placeholder gets an empty italic tag in front, which players show as nothing
 * and which tells the reader that the text is the note's own.
 */
export function srtCueText(note: string, index: number): string {
  const lines = noteLines(note);
  const placeholder = placeholderCueText(index + 1);
  if (lines.length === 0) return placeholder;
  const text = lines.join('\n');
  return text === placeholder ? `${EMPTY_TAG}${text}` : text;
}

/** Written before a note that reads exactly like its placeholder. */
export const EMPTY_TAG = '<i></i>';

/** The SRT file; with no notes, a single placeholder cue that tells the user what to do. */
export function buildSrtText(audioDuration: number, selection: readonly Marker[]): string {
  if (selection.length === 0) return PLACEHOLDER_SRT;
  const lines: string[] = [];
  selection.forEach((marker, index) => {
    const start = marker.time;
    const end = cueEnd(audioDuration, start, selection[index + 1]?.time);
    lines.push(
      String(index + 1),
      `${formatSrtTimestamp(start)} --> ${formatSrtTimestamp(end)}`,
      srtCueText(marker.note, index),
      '',
    );
  });
  return `${lines.join('\n')}\n`;
}
