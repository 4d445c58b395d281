import type { BeatGrid } from '../beat/beatGrid';

/** What a snapped time lands on: bars, beats, or halves or quarters of beats. */
export const GRID_STEPS = ['bar', 'beat', 'half', 'quarter'] as const;
export type GridStep = (typeof GRID_STEPS)[number];

export const GRID_STEP_LABELS: Record<GridStep, string> = {
  bar: 'Bar',
  beat: 'Beat',
  half: '½ beat',
  quarter: '¼ beat',
};

/** The last index whose value is at most `time` (-1 when all are later); `times` ascending. */
function lastAtOrBefore(times: readonly number[], time: number): number {
  let low = 0;
  let high = times.length - 1;
  let found = -1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (times[middle]! <= time) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

/** The point of `times` nearest `time`; `time` itself when there are none. */
function nearest(times: readonly number[], time: number): number {
  const at = lastAtOrBefore(times, time);
  const before = times[at];
  const after = times[at + 1];
  if (before === undefined) return after ?? time;
  if (after === undefined) return before;
  return time - before <= after - time ? before : after;
}

/**
 * The grid point nearest `time` at `step`: a bar start, a beat, or a half or quarter between two
 * beats (the beats' own gap, so a tempo that changes is followed). Past the last beat the last
 * gap goes on. Without beats, the time as it is.
 */
export function snapTime(grid: BeatGrid, step: GridStep, time: number): number {
  if (step === 'bar') return grid.downbeats.length > 0 ? nearest(grid.downbeats, time) : time;
  const beats = grid.beats;
  if (beats.length === 0) return time;
  if (step === 'beat' || beats.length === 1) return nearest(beats, time);
  const parts = step === 'half' ? 2 : 4;
  const at = Math.max(0, Math.min(beats.length - 2, lastAtOrBefore(beats, time)));
  const from = beats[at]!;
  const gap = beats[at + 1]! - from;
  if (time < from) return from;
  const share = Math.round(((time - from) / gap) * parts);
  return from + (share * gap) / parts;
}

/** A grid that can be snapped to and drawn: found with a steady beat, or set by hand. */
export function usableGrid(grid: BeatGrid | null): grid is BeatGrid {
  return grid !== null && grid.steady && grid.beats.length > 1;
}

/** "120 BPM · 4/4" (or "· 6/8"), and "100–128 BPM · 4/4" for a tempo that changes. */
export function tempoText(grid: BeatGrid): string {
  const [slow, fast] = grid.tempoRange;
  const steady = Math.round(slow) === Math.round(fast) || fast <= 0;
  const bpm = steady
    ? `${Math.round(grid.tempo)} BPM`
    : `${Math.round(slow)}–${Math.round(fast)} BPM`;
  // A beat that divides in three is a dotted quarter: two such beats a bar are 6/8.
  const meter = grid.beatDivision === 3 ? `${grid.beatsPerBar * 3}/8` : `${grid.beatsPerBar}/4`;
  return `${bpm} · ${meter}`;
}

/** The bar and beat of a time, counted from 1: "17.3"; none before the first bar. */
export function barBeatOf(grid: BeatGrid, time: number): string | null {
  const bar = lastAtOrBefore(grid.downbeats, time + 1e-6);
  if (bar < 0) return null;
  const barStart = grid.downbeats[bar]!;
  const beatsBefore =
    lastAtOrBefore(grid.beats, time + 1e-6) - lastAtOrBefore(grid.beats, barStart - 1e-6);
  return `${bar + 1}.${Math.max(1, beatsBefore)}`;
}
