import type { Marker } from '../model/types';
import { formatSrtTimestamp } from '../lib/clock';
import { trimText } from '../lib/text';

/** A cue lasts at least this long, even past the song's end or over the next cue. */
const MIN_CUE_SECONDS = 0.6;
/** A cue normally ends this long before the next one starts. */
const GAP_BEFORE_NEXT_SECONDS = 0.05;

const PLACEHOLDER_SRT = [
  '1',
  '00:00:00,000 --> 00:00:02,000',
  'Add your first cue note in Shotmark.',
  '',
].join('\n');

/**
 * One cue's text: the note's non-empty lines, each trimmed, without CRs; "Scene cue {n}" for an
 * empty note. The result never contains an empty line, which would end the cue early in SRT.
 */
export function srtCueText(note: string, index: number): string {
  const trimmed = trimText(note);
  if (trimmed === '') return `Scene cue ${index + 1}`;
  return trimmed
    .replace(/\r/g, '')
    .split('\n')
    .map((line) => trimText(line))
    .filter((line) => line !== '')
    .join('\n');
}

/** The SRT file; with no notes, a single placeholder cue that tells the user what to do. */
export function buildSrtText(audioDuration: number, selection: readonly Marker[]): string {
  if (selection.length === 0) return PLACEHOLDER_SRT;
  const lines: string[] = [];
  selection.forEach((marker, index) => {
    const start = marker.time;
    const next = selection[index + 1];
    const preferredEnd = next ? next.time - GAP_BEFORE_NEXT_SECONDS : audioDuration;
    const end = Math.max(start + MIN_CUE_SECONDS, Math.min(preferredEnd, audioDuration));
    lines.push(
      String(index + 1),
      `${formatSrtTimestamp(start)} --> ${formatSrtTimestamp(end)}`,
      srtCueText(marker.note, index),
      '',
    );
  });
  return `${lines.join('\n')}\n`;
}
