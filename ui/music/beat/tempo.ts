// The song's tempo as it goes: a tempogram (the onset envelope's autocorrelation in windows of
// 8 s, one a second), each candidate tempo scored by how well the envelope repeats at its beat
// period and at two, three and four times that period, weighted by a prior over tempi, and one tempo
// path through the windows chosen by dynamic programming (Viterbi), where moving to another
// tempo costs in proportion to the size of the change. Steps and ramps are followed; flicking
// between a tempo and its double is not.
import { RealFft } from './fft';

/** The candidates: 50 to 220 BPM, 1 % apart. */
const MIN_BPM = 50;
const MAX_BPM = 220;
const STEP = 1.01;
const WINDOW_SECONDS = 8;
const HOP_SECONDS = 1;
/** The prior: log-normal around this tempo, with this spread in octaves. */
const PRIOR_BPM = 130;
const PRIOR_OCTAVES = 1.0;
/** Cost of a change of one octave between neighbouring windows, against a salience of 0..1. */
const CHANGE_COST = 2.5;

export interface TempoPath {
  /** Frames between the windows' centres; window w is centred on frame w·hop. */
  hop: number;
  /** The chosen beat period of each window, in frames. */
  periods: Float64Array;
  /** How clearly each window repeats at its chosen period: its autocorrelation there, 0..1. */
  clarity: Float64Array;
  /** Each window's normalised autocorrelation, by lag in frames. */
  autocorrelation: Float64Array[];
}

const candidates = (): number[] => {
  const out: number[] = [];
  for (let bpm = MIN_BPM; bpm <= MAX_BPM; bpm *= STEP) out.push(bpm);
  return out;
};

/** The autocorrelation of each window, normalised so that a perfect repeat at a lag reads 1. */
function windowedAutocorrelation(
  onset: Float32Array,
  fps: number,
): { hop: number; lags: Float64Array[] } {
  const length = Math.round(WINDOW_SECONDS * fps);
  const hop = Math.max(1, Math.round(HOP_SECONDS * fps));
  let size = 4;
  while (size < 2 * length) size <<= 1;
  const fft = new RealFft(size);
  const re = new Float64Array(size / 2 + 1);
  const im = new Float64Array(size / 2 + 1);
  const frame = new Float64Array(size);
  const window = Float64Array.from(
    { length },
    (_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * (i + 0.5)) / length),
  );
  const maxLag = length >> 1;
  // The window's own autocorrelation, to undo the fall-off that windowing puts on long lags.
  const own = new Float64Array(maxLag + 1);
  for (let l = 0; l <= maxLag; l += 1) {
    let acc = 0;
    for (let i = 0; i + l < length; i += 1) acc += window[i]! * window[i + l]!;
    own[l] = acc;
  }
  const power = new Float64Array(size);
  const count = Math.max(1, Math.ceil(onset.length / hop));
  const lags: Float64Array[] = [];
  for (let w = 0; w < count; w += 1) {
    const start = w * hop - (length >> 1);
    let mean = 0;
    let n = 0;
    for (let i = 0; i < length; i += 1) {
      const at = start + i;
      if (at >= 0 && at < onset.length) {
        mean += onset[at]!;
        n += 1;
      }
    }
    mean /= Math.max(1, n);
    frame.fill(0);
    for (let i = 0; i < length; i += 1) {
      const at = start + i;
      const value = at >= 0 && at < onset.length ? onset[at]! - mean : 0;
      frame[i] = value * window[i]!;
    }
    fft.spectrum(frame, re, im);
    // The autocorrelation is the transform of the power spectrum (real and even).
    for (let k = 0; k <= size / 2; k += 1) {
      const p = re[k]! * re[k]! + im[k]! * im[k]!;
      power[k] = p;
      if (k > 0 && k < size / 2) power[size - k] = p;
    }
    fft.spectrum(power, re, im);
    const acf = new Float64Array(maxLag + 1);
    const zero = re[0]! / own[0]!;
    for (let l = 0; l <= maxLag; l += 1) acf[l] = zero > 0 ? re[l]! / own[l]! / zero : 0;
    lags.push(acf);
  }
  return { hop, lags };
}

function at(acf: Float64Array, lag: number): number {
  if (lag >= acf.length - 1) return 0;
  const i = Math.floor(lag);
  const f = lag - i;
  return acf[i]! * (1 - f) + acf[i + 1]! * f;
}

/** The best of the autocorrelation within a lag or so of `lag` (peaks fall between frames). */
function peakNear(acf: Float64Array, lag: number): number {
  const reach = Math.max(1, lag * 0.02);
  let best = -Infinity;
  for (let l = lag - reach; l <= lag + reach; l += 0.5) best = Math.max(best, at(acf, l));
  return best;
}

/** How well the envelope repeats at beat period `period`: at it, and at 2 and 4 times it. */
function salience(acf: Float64Array, period: number): number {
  return (
    peakNear(acf, period) +
    0.5 * peakNear(acf, 2 * period) +
    0.25 * peakNear(acf, 4 * period) +
    0.25 * peakNear(acf, 3 * period)
  );
}

function prior(bpm: number): number {
  const octaves = Math.log2(bpm / PRIOR_BPM) / PRIOR_OCTAVES;
  return Math.exp(-0.5 * octaves * octaves);
}

export function trackTempo(onset: Float32Array, fps: number): TempoPath {
  const { hop, lags } = windowedAutocorrelation(onset, fps);
  const bpms = candidates();
  const n = bpms.length;
  const windows = lags.length;
  const periods = bpms.map((bpm) => (60 * fps) / bpm);
  const weights = bpms.map(prior);
  const emission: Float64Array[] = lags.map((acf) => {
    const row = Float64Array.from(periods, (p, c) => Math.max(0, salience(acf, p)) * weights[c]!);
    let top = 0;
    for (const v of row) top = Math.max(top, v);
    if (top > 0) for (let c = 0; c < n; c += 1) row[c]! /= top;
    return row;
  });
  // Viterbi over windows; a change of c candidate steps costs CHANGE_COST·|c|·log2(STEP).
  const perStep = CHANGE_COST * Math.log2(STEP);
  let score = Float64Array.from(emission[0]!);
  const from: Int32Array[] = [new Int32Array(n)];
  for (let w = 1; w < windows; w += 1) {
    const next = new Float64Array(n);
    const back = new Int32Array(n);
    // A distance transform for the linear cost, in two sweeps.
    const best = Float64Array.from(score);
    const arg = Int32Array.from({ length: n }, (_, c) => c);
    for (let c = 1; c < n; c += 1) {
      if (best[c - 1]! - perStep > best[c]!) {
        best[c] = best[c - 1]! - perStep;
        arg[c] = arg[c - 1]!;
      }
    }
    for (let c = n - 2; c >= 0; c -= 1) {
      if (best[c + 1]! - perStep > best[c]!) {
        best[c] = best[c + 1]! - perStep;
        arg[c] = arg[c + 1]!;
      }
    }
    for (let c = 0; c < n; c += 1) {
      next[c] = best[c]! + emission[w]![c]!;
      back[c] = arg[c]!;
    }
    score = next;
    from.push(back);
  }
  let c = 0;
  for (let i = 1; i < n; i += 1) if (score[i]! > score[c]!) c = i;
  const chosen = new Int32Array(windows);
  for (let w = windows - 1; w >= 0; w -= 1) {
    chosen[w] = c;
    c = from[w]![c]!;
  }
  const out = new Float64Array(windows);
  const clarity = new Float64Array(windows);

  for (let w = 0; w < windows; w += 1) {
    out[w] = periods[chosen[w]!]!;
    clarity[w] = Math.max(0, peakNear(lags[w]!, out[w]!));
  }
  return { hop, periods: out, clarity, autocorrelation: lags };
}

/**
 * How well the tempogram supports beats `ratio` times as long as `frames`' (the prior included),
 * against beats as they are: about 1 when both are as likely.
 */
export function supportFor(
  path: TempoPath,
  frames: readonly number[],
  ratio: number,
  fps: number,
): number {
  let as = 0;
  let other = 0;
  let b = 0;
  path.autocorrelation.forEach((acf, w) => {
    const centre = w * path.hop;
    while (b + 2 < frames.length && frames[b + 1]! < centre) b += 1;
    if (b + 1 >= frames.length) return;
    const period = frames[b + 1]! - frames[b]!;
    if (period <= 0) return;
    const bpm = (60 * fps) / period;
    as += Math.max(0, salience(acf, period)) * prior(bpm);
    other += Math.max(0, salience(acf, period * ratio)) * prior(bpm / ratio);
  });
  return as > 0 ? other / as : 0;
}

/** The beat period at every frame, between the windows' centres. */
export function periodAtFrames(path: TempoPath, frames: number): Float64Array {
  const out = new Float64Array(frames);
  const last = path.periods.length - 1;
  for (let t = 0; t < frames; t += 1) {
    const x = t / path.hop;
    const i = Math.min(last, Math.floor(x));
    const j = Math.min(last, i + 1);
    const f = Math.min(1, x - i);
    out[t] = path.periods[i]! * (1 - f) + path.periods[j]! * f;
  }
  return out;
}
