// A check on the beat's level. Beats found at twice the tempo a listener would tap (the eighth
// notes of a ballad or of reggae's off-beat chords) give themselves away by the harmony: chords
// change every 8 of them, never after 4, as they would every 4 beats of a bar. Such beats are
// halved when the tempogram supports the slower tempo nearly as well.
import type { Features } from './features';
import { beatChange, findBars } from './meter';
import { supportFor, type TempoPath } from './tempo';

/** By how much the harmony's repeat after 8 beats must beat its repeat after 4. */
const EIGHT_OVER_FOUR = 0.5;
/** The least support the tempogram must give the slower tempo, against the found one. */
const MIN_SUPPORT = 0.75;
/** Never halve below this tempo. */
const MIN_BPM = 55;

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

/**
 * The beats at the level a listener would tap: `frames` as found, or every other one of them
 * (the phase that holds the bar lines) when they are half beats.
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
  const meanGap = gaps.reduce((a, b) => a + b, 0) / gaps.length;
  if ((60 * features.fps) / (2 * meanGap) < MIN_BPM) return [...frames];
  const change = beatChange(features, frames);
  const excess = repeat(change, 8) - Math.max(0, repeat(change, 4));
  if (excess < EIGHT_OVER_FOUR) return [...frames];
  if (supportFor(path, frames, 2, features.fps) < MIN_SUPPORT) return [...frames];
  const { phase } = findBars(features, frames, false, [8]);
  return frames.filter((_, i) => i % 2 === phase % 2);
}
