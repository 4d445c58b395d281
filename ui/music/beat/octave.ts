// A check on the beat's level, both ways. Beats found at twice the tempo a listener would tap
// (the eighth notes of a ballad) give themselves away by the harmony: chords change every 8 of
// them, never after 4, as they would every 4 beats of a bar. Beats found at half the tempo (on
// the snare of a fast backbeat, with the kick drum between them) give themselves away by the low
// end: it hits between the beats far harder than on them. Either is corrected only when the
// tempogram supports the other tempo nearly as well.
import type { Features } from './features';
import { beatChange, findBars } from './meter';
import { supportFor, type TempoPath } from './tempo';

/** By how much the harmony's repeat after 8 beats must beat its repeat after 4. */
const EIGHT_OVER_FOUR = 0.5;
/** The least support the tempogram must give the slower tempo, against the found one. */
const MIN_SUPPORT = 0.65;
/** Never halve below this tempo, nor double above that one. */
const MIN_BPM = 55;
const MAX_BPM = 200;
/** How much harder the low end must hit between the beats than on them to double them. */
const LOW_BETWEEN = 2;
/** The least support for the faster tempo against the found one, to double. */
const MIN_DOUBLE_SUPPORT = 0.8;

/** The mean product of `values` with themselves `lag` entries later (NaN entries left out). */
function repeat(values: Float64Array, lag: number): number {
  let sum = 0;
  let count = 0;
  for (let i = 0; i + lag < values.length; i += 1) {
    const a = values[i]!;
    const b = values[i + lag]!;
    if (Number.isNaN(a) || Number.isNaN(b)) continue;
    sum += a * b;
    count += 1;
  }
  return count > 0 ? sum / count : 0;
}

function peak(envelope: Float32Array, frame: number): number {
  const t = Math.round(frame);
  let best = 0;
  for (let i = t - 2; i <= t + 2; i += 1) best = Math.max(best, envelope[i] ?? 0);
  return best;
}

/** The low end's mean accent halfway between beats, against its mean accent on them. */
function lowBetween(features: Features, frames: readonly number[]): number {
  let on = 0;
  let between = 0;
  for (let i = 0; i + 1 < frames.length; i += 1) {
    on += peak(features.low, frames[i]!);
    between += peak(features.low, (frames[i]! + frames[i + 1]!) / 2);
  }
  return on > 0 ? between / on : 0;
}

/** The beats with one more halfway between each two, drawn to the strongest onset near there. */
function doubled(onset: Float32Array, frames: readonly number[]): number[] {
  const out: number[] = [];
  for (let i = 0; i < frames.length; i += 1) {
    out.push(frames[i]!);
    const next = frames[i + 1];
    if (next === undefined) break;
    const middle = (frames[i]! + next) / 2;
    const reach = Math.max(1, Math.floor((next - frames[i]!) / 8));
    let best = Math.round(middle);
    for (let t = Math.round(middle) - reach; t <= Math.round(middle) + reach; t += 1) {
      if ((onset[t] ?? 0) > (onset[best] ?? 0)) best = t;
    }
    out.push((onset[best] ?? 0) > 0 ? best : middle);
  }
  return out;
}

/**
 * The beats at the level a listener would tap: `frames` as found, every other one of them (the
 * phase that holds the bar lines) when they are half beats, or twice as many when they are
 * every other beat.
 */
export function beatsAtListenerLevel(
  features: Features,
  path: TempoPath,
  frames: readonly number[],
  division: 2 | 3,
): number[] {
  // Uneven (swung) subdivisions are never tracked as beats, so beats that divide in three are beats.
  if (division === 3 || frames.length < 32) return [...frames];
  const gaps = frames.slice(1).map((f, i) => f - frames[i]!);
  const bpm = (60 * features.fps) / (gaps.reduce((a, b) => a + b, 0) / gaps.length);
  if (2 * bpm <= MAX_BPM && lowBetween(features, frames) >= LOW_BETWEEN) {
    if (supportFor(path, frames, 0.5, features.fps) >= MIN_DOUBLE_SUPPORT) {
      return doubled(features.onset, frames);
    }
  }
  if (bpm / 2 < MIN_BPM) return [...frames];
  const change = beatChange(features, frames);
  const excess = repeat(change, 8) - Math.max(0, repeat(change, 4));
  if (excess < EIGHT_OVER_FOUR) return [...frames];
  if (supportFor(path, frames, 2, features.fps) < MIN_SUPPORT) return [...frames];
  const { phase } = findBars(features, frames, false, [8]);
  return frames.filter((_, i) => i % 2 === phase % 2);
}
