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

/**
 * A steady grid set by hand (typed, or tapped): a beat every 60/bpm s through `anchor`, across
 * the song, bar 1 starting at `anchor` (beats before it a pickup).
 */
export function steadyGrid(
  bpm: number,
  beatsPerBar: number,
  anchor: number,
  duration: number,
): BeatGrid {
  const period = 60 / bpm;
  const first = anchor - Math.floor(anchor / period + 1e-9) * period;
  const beats: number[] = [];
  for (let time = first; time <= duration + 1e-9; time += period) {
    beats.push(Math.round(time * 1e6) / 1e6);
  }
  const start = beats.findIndex((beat) => beat >= anchor - period / 2);
  const per = Math.max(1, Math.round(beatsPerBar));
  const downbeats = beats.filter((_, i) => i >= start && (i - start) % per === 0);
  return {
    beats,
    downbeats,
    beatsPerBar: per,
    beatDivision: 2,
    tempo: bpm,
    tempoRange: [bpm, bpm],
    steady: true,
  };
}

/** Taps further apart than this start a new count. */
export const TAP_GAP_S = 2;
export const TAPS_NEEDED = 4;

/**
 * The tempo of the taps heard so far (seconds of the song, in order), once there are enough of
 * them close enough together: the median gap's, with the last tap as a beat. None before.
 */
export function tappedTempo(taps: readonly number[]): { bpm: number; beat: number } | null {
  if (taps.length < TAPS_NEEDED) return null;
  const gaps = taps.slice(1).map((tap, i) => tap - taps[i]!);
  if (gaps.some((gap) => gap <= 0.1 || gap > TAP_GAP_S)) return null;
  const sorted = [...gaps].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)]!;
  return { bpm: 60 / median, beat: taps[taps.length - 1]! };
}
