// Bars: which beats start them, and how many beats a bar holds. Each beat is scored by what
// marks a bar's first beat in most music: the harmony changes there (the beat-synchronous chroma
// before and after it differ), and the low end (kick, bass) hits it. The meter and phase chosen
// are those whose first beats stand out most from the others.
import { CHROMA_STEP, type Features } from './features';

/** Meters tried, with the weight each gets before the evidence: four beats a bar is the most common. */
const METERS: readonly (readonly [number, number])[] = [
  [4, 1],
  [3, 0.9],
  [2, 0.75],
  [5, 0.8],
  [7, 0.6],
];

export interface Bars {
  beatsPerBar: number;
  /** Index in the beats of the first bar start; every beatsPerBar-th beat from it starts a bar. */
  phase: number;
}

function zScores(values: Float64Array): Float64Array {
  const n = values.length;
  let mean = 0;
  for (const v of values) mean += v;
  mean /= Math.max(1, n);
  let variance = 0;
  for (const v of values) variance += (v - mean) * (v - mean);
  const std = Math.sqrt(variance / Math.max(1, n)) || 1;
  return values.map((v) => (v - mean) / std);
}

/** The mean chroma of frames [from, to), normalised. */
function meanChroma(chroma: Float32Array, from: number, to: number, out: Float64Array): void {
  out.fill(0);
  const count = chroma.length / 12;
  const a = Math.max(0, Math.floor(from / CHROMA_STEP));
  const b = Math.min(count, Math.max(a + 1, Math.floor(to / CHROMA_STEP)));
  for (let c = a; c < b; c += 1) for (let i = 0; i < 12; i += 1) out[i]! += chroma[c * 12 + i]!;
  let norm = 0;
  for (let i = 0; i < 12; i += 1) norm += out[i]! * out[i]!;
  norm = Math.sqrt(norm);
  if (norm > 0) for (let i = 0; i < 12; i += 1) out[i]! /= norm;
}

function peak(envelope: Float32Array, frame: number): number {
  const t = Math.round(frame);
  let best = 0;
  for (let i = t - 2; i <= t + 2; i += 1) best = Math.max(best, envelope[i] ?? 0);
  return best;
}

/** How much each beat looks like the start of a bar. */
export function barStartEvidence(features: Features, beats: readonly number[]): Float64Array {
  const n = beats.length;
  const change = new Float64Array(n);
  const low = new Float64Array(n);
  const before = new Float64Array(12);
  const after = new Float64Array(12);
  for (let i = 0; i < n; i += 1) {
    const b = beats[i]!;
    const prev = beats[i - 1] ?? b - (beats[i + 1] ?? b + 1) + b;
    const next = beats[i + 1] ?? b + (b - prev);
    meanChroma(features.chroma, prev, b, before);
    meanChroma(features.chroma, b, next, after);
    let dot = 0;
    for (let k = 0; k < 12; k += 1) dot += before[k]! * after[k]!;
    change[i] = 1 - dot;
    low[i] = peak(features.low, b);
  }
  const zc = zScores(change);
  const zl = zScores(low);
  return zc.map((v, i) => v + 0.5 * zl[i]!);
}

export function findBars(evidence: Float64Array): Bars {
  let best: Bars = { beatsPerBar: 4, phase: 0 };
  let bestScore = -Infinity;
  for (const [meter, weight] of METERS) {
    if (evidence.length < meter * 2) continue;
    for (let phase = 0; phase < meter; phase += 1) {
      let on = 0;
      let onCount = 0;
      let off = 0;
      let offCount = 0;
      for (let i = 0; i < evidence.length; i += 1) {
        if ((i - phase) % meter === 0) {
          on += evidence[i]!;
          onCount += 1;
        } else {
          off += evidence[i]!;
          offCount += 1;
        }
      }
      const contrast = on / Math.max(1, onCount) - off / Math.max(1, offCount);
      const score = contrast * weight;
      if (score > bestScore) {
        bestScore = score;
        best = { beatsPerBar: meter, phase };
      }
    }
  }
  return best;
}
