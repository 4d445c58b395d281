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
