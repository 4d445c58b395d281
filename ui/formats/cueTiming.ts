import type { Marker } from '../model/types';

/** A cue lasts at least this long, even past the song's end or over the next cue. */
export const MIN_CUE_SECONDS = 0.6;
/** A cue normally ends this long before the next one starts. */
export const GAP_BEFORE_NEXT_SECONDS = 0.05;

/**
 * When the cue of a selected note ends in the timed-text files (SRT, WebVTT, chapters): just
 * before the next note, or at the song's end for the last, and never less than 0.6 s after its
 * start. The minimum wins over the song's end and over the next cue.
 */
export function cueEnd(
  audioDuration: number,
  start: number,
  nextStart: number | undefined,
): number {
  const preferredEnd =
    nextStart === undefined ? audioDuration : nextStart - GAP_BEFORE_NEXT_SECONDS;
  return Math.max(start + MIN_CUE_SECONDS, Math.min(preferredEnd, audioDuration));
}

/** The end of each selected note's cue, in selection order. */
export function cueEnds(audioDuration: number, selection: readonly Marker[]): number[] {
  return selection.map((marker, index) =>
    cueEnd(audioDuration, marker.time, selection[index + 1]?.time),
  );
}
