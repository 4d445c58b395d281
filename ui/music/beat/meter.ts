// Bars: which beats start them, and how many beats a bar holds. In most music the harmony
// changes at bar lines, so for a meter of M beats the chroma of the M beats after a bar line
// differs from that of the M beats before it more than it does across any other beat; and the
// low end (kick, bass) tends to hit a bar's first beat. The meter and phase chosen are those
// whose bar lines stand out most from the other beats.
import { CHROMA_STEP, type Features } from './features';

/**
 * Meters tried, with the weight each gets before the evidence: four beats a bar is the most
 * common, but where beats divide in three two a bar (6/8) is more common than four (12/8).
 */
const METERS: readonly (readonly [number, number, number])[] = [
  // [beats a bar, weight when beats divide in two, weight when they divide in three]
  [4, 1, 0.8],
  [3, 0.9, 0.8],
  [2, 0.8, 1],
  [5, 0.75, 0.75],
  [7, 0.6, 0.6],
  // Eight only ever asked for by name: to find the bars of beats that may be half beats.
  [8, 1, 1],
];
const USUAL_METERS = [4, 3, 2, 5, 7];
/** How much the low end's accent counts beside the harmony's change. */
const LOW_WEIGHT = 0.3;

export interface Bars {
  beatsPerBar: number;
  /** Index in the beats of the first bar start; every beatsPerBar-th beat from it starts a bar. */
  phase: number;
}

/** Values less their mean over the entries that are numbers, over their spread; NaN stays NaN. */
function zScores(values: Float64Array): Float64Array {
  let mean = 0;
  let n = 0;
  for (const v of values) {
    if (Number.isNaN(v)) continue;
    mean += v;
    n += 1;
  }
  mean /= Math.max(1, n);
  let variance = 0;
  for (const v of values) if (!Number.isNaN(v)) variance += (v - mean) * (v - mean);
  const std = Math.sqrt(variance / Math.max(1, n)) || 1;
  return values.map((v) => (v - mean) / std);
}

/** How much the bass line's change at a beat counts beside the upper register's. */
const BASS_WEIGHT = 0.5;
const DIMENSIONS = 12;

/** The summed chroma of each beat's span [beat, next beat). */
function beatChroma(chroma: Float32Array, beats: readonly number[]): Float64Array[] {
  const count = chroma.length / 12;
  return beats.map((b, i) => {
    const next = beats[i + 1] ?? b + (b - (beats[i - 1] ?? b - 1));
    const out = new Float64Array(DIMENSIONS);
    const from = Math.max(0, Math.round(b / CHROMA_STEP));
    const to = Math.min(count, Math.max(from + 1, Math.round(next / CHROMA_STEP)));
    for (let c = from; c < to; c += 1) {
      for (let k = 0; k < 12; k += 1) out[k]! += chroma[c * 12 + k]!;
    }
    return out;
  });
}

/** 1 − cosine between the chroma of beats [i − span, i) and [i, i + span); NaN near the ends. */
function harmonicChange(perBeat: readonly Float64Array[], span: number): Float64Array {
  const n = perBeat.length;
  const out = new Float64Array(n).fill(Number.NaN);
  const before = new Float64Array(DIMENSIONS);
  const after = new Float64Array(DIMENSIONS);
  for (let i = span; i + span <= n; i += 1) {
    before.fill(0);
    after.fill(0);
    for (let j = 0; j < span; j += 1) {
      const a = perBeat[i - span + j]!;
      const b = perBeat[i + j]!;
      for (let k = 0; k < DIMENSIONS; k += 1) {
        before[k]! += a[k]!;
        after[k]! += b[k]!;
      }
    }
    let dot = 0;
    let na = 0;
    let nb = 0;
    for (let k = 0; k < DIMENSIONS; k += 1) {
      dot += before[k]! * after[k]!;
      na += before[k]! * before[k]!;
      nb += after[k]! * after[k]!;
    }
    out[i] = na > 0 && nb > 0 ? 1 - dot / Math.sqrt(na * nb) : 0;
  }
  return out;
}

function peak(envelope: Float32Array, frame: number): number {
  const t = Math.round(frame);
  let best = 0;
  for (let i = t - 2; i <= t + 2; i += 1) best = Math.max(best, envelope[i] ?? 0);
  return best;
}

interface BarCues {
  upperBeat: Float64Array;
  upperBar: Float64Array;
  bassBeat: Float64Array;
  low: Float64Array;
}

/** Each cue to a bar line at every beat, as z-scores, for a meter of `meter` beats. */
function barCues(features: Features, beats: readonly number[], meter: number): BarCues {
  const upper = beatChroma(features.chroma, beats);
  const bass = beatChroma(features.bassChroma, beats);
  return {
    upperBeat: zScores(harmonicChange(upper, 1)),
    upperBar: zScores(harmonicChange(upper, meter)),
    bassBeat: zScores(harmonicChange(bass, 1)),
    low: zScores(Float64Array.from(beats, (b) => peak(features.low, b))),
  };
}

/**
 * How much the harmony changes at each beat (upper register and bass line, as z-scores; NaN
 * where it cannot be told).
 */
export function beatChange(features: Features, beats: readonly number[]): Float64Array {
  const upper = zScores(harmonicChange(beatChroma(features.chroma, beats), 1));
  const bass = zScores(harmonicChange(beatChroma(features.bassChroma, beats), 1));
  return upper.map((v, i) => v + BASS_WEIGHT * bass[i]!);
}

/** The contrast of every phase of `meter`: mean evidence at its bar lines less that elsewhere. */
function contrasts(evidence: Float64Array, meter: number): number[] {
  const on = new Float64Array(meter);
  const count = new Float64Array(meter);
  let total = 0;
  let totalCount = 0;
  evidence.forEach((v, i) => {
    if (Number.isNaN(v)) return;
    on[i % meter]! += v;
    count[i % meter]! += 1;
    total += v;
    totalCount += 1;
  });
  return Array.from(on, (sum, phase) => {
    const c = count[phase]!;
    const rest = totalCount - c;
    if (c === 0 || rest === 0) return -Infinity;
    return sum / c - (total - sum) / rest;
  });
}

/** The meter and bar phase that fit the beats' harmony and accents best. */
export function findBars(
  features: Features,
  beats: readonly number[],
  triple = false,
  meters: readonly number[] = USUAL_METERS,
): Bars {
  let best: Bars = { beatsPerBar: 4, phase: 0 };
  let bestScore = -Infinity;
  for (const [meter, duple, compound] of METERS.filter(([m]) => meters.includes(m))) {
    const weight = triple ? compound : duple;
    if (beats.length < meter * 4) continue;
    const cues = barCues(features, beats, meter);
    const evidence = cues.upperBar.map(
      (v, i) =>
        v + cues.upperBeat[i]! + BASS_WEIGHT * cues.bassBeat[i]! + LOW_WEIGHT * cues.low[i]!,
    );
    contrasts(evidence, meter).forEach((contrast, phase) => {
      const score = contrast * weight;
      if (score > bestScore) {
        bestScore = score;
        best = { beatsPerBar: meter, phase };
      }
    });
  }
  return best;
}
