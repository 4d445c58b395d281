import type { BeatGrid } from '../beat/beatGrid';
import type { GridStep } from './snap';

/**
 * The one-step fixes of a grid the analysis got wrong. Each gives a new grid (never editing the
 * one given); a grid the user corrected counts as steady, since the user vouches for it.
 */

function rebar(grid: BeatGrid, beats: number[], beatsPerBar: number, barOne: number): BeatGrid {
  // Bars every `beatsPerBar` beats from the beat nearest `barOne`, which starts bar 1; beats
  // before it are a pickup, in no bar.
  let anchor = 0;
  for (let i = 1; i < beats.length; i += 1) {
    if (Math.abs(beats[i]! - barOne) < Math.abs(beats[anchor]! - barOne)) anchor = i;
  }
  const per = Math.max(1, beatsPerBar);
  const downbeats = beats.filter((_, i) => i >= anchor && (i - anchor) % per === 0);
  return { ...grid, beats, downbeats, beatsPerBar: per, steady: true };
}

/** ×2: a beat between every two, so the bars hold twice as many beats. */
export function doubleTempo(grid: BeatGrid): BeatGrid {
  const beats: number[] = [];
  grid.beats.forEach((beat, i) => {
    beats.push(beat);
    const next = grid.beats[i + 1];
    if (next !== undefined) beats.push((beat + next) / 2);
  });
  const [slow, fast] = grid.tempoRange;
  return {
    ...rebar(grid, beats, grid.beatsPerBar * 2, grid.downbeats[0] ?? beats[0] ?? 0),
    tempo: grid.tempo * 2,
    tempoRange: [slow * 2, fast * 2],
  };
}

/** ÷2: every other beat, keeping those that start the bars. */
export function halveTempo(grid: BeatGrid): BeatGrid {
  const first = grid.downbeats[0] ?? grid.beats[0] ?? 0;
  const keep = grid.beats.indexOf(first) % 2 === 1 ? 1 : 0;
  const beats = grid.beats.filter((_, i) => i % 2 === keep);
  const [slow, fast] = grid.tempoRange;
  return {
    ...rebar(grid, beats, Math.ceil(grid.beatsPerBar / 2), first),
    tempo: grid.tempo / 2,
    tempoRange: [slow / 2, fast / 2],
  };
}

/** The whole grid moved by `seconds` (±10 ms a press); beats moved before the song's start go. */
export function shiftGrid(grid: BeatGrid, seconds: number): BeatGrid {
  const moved = (times: readonly number[]) =>
    times.map((time) => Math.round((time + seconds) * 1e6) / 1e6).filter((time) => time >= 0);
  return { ...grid, beats: moved(grid.beats), downbeats: moved(grid.downbeats), steady: true };
}

/** "Bar 1 starts here": the beat nearest `time` starts a bar, and the bars follow from it. */
export function barOneAt(grid: BeatGrid, time: number): BeatGrid {
  return rebar(grid, [...grid.beats], grid.beatsPerBar, time);
}

/** Every point a time can land on at `step`, ascending. */
export function gridPoints(grid: BeatGrid, step: GridStep): number[] {
  if (step === 'bar') return [...grid.downbeats];
  if (step === 'beat') return [...grid.beats];
  const parts = step === 'half' ? 2 : 4;
  const points: number[] = [];
  grid.beats.forEach((beat, i) => {
    const next = grid.beats[i + 1];
    points.push(beat);
    if (next === undefined) return;
    for (let part = 1; part < parts; part += 1) points.push(beat + ((next - beat) * part) / parts);
  });
  return points;
}

/** The grid point after (1) or before (-1) `time`, or none past the ends. */
export function neighbourPoint(
  grid: BeatGrid,
  step: GridStep,
  time: number,
  direction: 1 | -1,
): number | null {
  const points = gridPoints(grid, step);
  const EPSILON = 1e-6;
  if (direction === 1) return points.find((point) => point > time + EPSILON) ?? null;
  return points.findLast((point) => point < time - EPSILON) ?? null;
}

/**
 * "Cue every N bars": the bar starts that get a cue, every `every`-th from the first bar at or
 * after `from`, leaving out those within a quarter beat of a cue already there.
 */
export function barsToFill(
  grid: BeatGrid,
  every: number,
  from: number,
  taken: readonly number[],
): number[] {
  const quarter = grid.tempo > 0 ? 60 / grid.tempo / 4 : 0;
  const first = grid.downbeats.findIndex((bar) => bar >= from - 1e-6);
  if (first < 0) return [];
  return grid.downbeats.filter(
    (bar, i) =>
      i >= first &&
      (i - first) % every === 0 &&
      !taken.some((time) => Math.abs(time - bar) <= quarter),
  );
}
