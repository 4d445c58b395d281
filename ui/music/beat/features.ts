// What the beat finder reads from a song: an onset-strength envelope (how much new sound
// starts in each frame of about 10 ms: the spectral flux of the log-magnitude spectrum in
// windows of 46 ms, plus the rises of the sound above the analysed band, where hi-hats and
// cymbals live), the same for the low end alone (kick and bass, the accents of a bar's first
// beat), and chroma vectors (the energy of each of the twelve pitch classes, of the upper
// register and of the bass line) every 80 ms, for the harmony's changes at bar lines.
import { decimate } from './downmix';
import { fastLog1p } from './fastLog';
import { RealFft } from './fft';
import { hopOf } from './frameRate';
/** Chroma is kept once every this many frames. */
export const CHROMA_STEP = 8;
/** The low end's top, in Hz. */
const LOW_BAND_HZ = 200;

export interface Features {
  /** Frames per second of the envelopes. */
  fps: number;
  /** Spectral flux of the log-magnitude spectrum with the rises above the band, one value a frame. */
  onset: Float32Array;
  /** The same below LOW_BAND_HZ. */
  low: Float32Array;
  /** 12 values for every CHROMA_STEP frames, each vector of unit length (or zero). */
  chroma: Float32Array;
  /** The same for the bass register (40–260 Hz), where a bar's root note usually sounds. */
  bassChroma: Float32Array;
}

function hann(size: number): Float64Array {
  return Float64Array.from(
    { length: size },
    (_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / size),
  );
}

/** `signal` from `start` (which may lie outside it: silence there) times `window` and `gain`. */
function windowed(
  signal: Float32Array,
  start: number,
  window: Float64Array,
  gain: number,
  out: Float64Array,
): void {
  const size = window.length;
  if (start >= 0 && start + size <= signal.length) {
    for (let i = 0; i < size; i += 1) out[i] = signal[start + i]! * window[i]! * gain;
    return;
  }
  for (let i = 0; i < size; i += 1) {
    const at = start + i;
    out[i] = at >= 0 && at < signal.length ? signal[at]! * window[i]! * gain : 0;
  }
}

function powerOfTwoAtLeast(value: number): number {
  let size = 4;
  while (size < value) size <<= 1;
  return size;
}

/**
 * Reads the features of `mono` at `rate`. `progress` hears the share done (0..1) now and then.
 */
export function readFeatures(
  mono: Float32Array,
  rate: number,
  progress: (share: number) => void = () => {},
  high: Float32Array | null = null,
): Features {
  const hop = hopOf(rate);
  const fps = rate / hop;
  const frames = Math.max(0, Math.floor(mono.length / hop));
  // A level for the log compression that does not depend on how loud the song was mastered.
  let energy = 0;
  for (let i = 0; i < mono.length; i += 1) energy += mono[i]! * mono[i]!;
  const rms = Math.sqrt(energy / Math.max(1, mono.length)) || 1;
  const gain = 1 / rms;

  // Onsets: a window of about 46 ms.
  const size = powerOfTwoAtLeast(rate * 0.046);
  const fft = new RealFft(size);
  const window = hann(size);
  const bins = size / 2 + 1;
  const lowBins = Math.max(2, Math.round((LOW_BAND_HZ * size) / rate));
  const frame = new Float64Array(size);
  let previous = new Float64Array(bins);
  let current = new Float64Array(bins);
  const onset = new Float32Array(frames);
  const low = new Float32Array(frames);

  // Chroma: a window of about 93 ms, fine enough in pitch from 150 Hz up.
  const chromaSize = powerOfTwoAtLeast(rate * 0.09);
  const chromaFft = new RealFft(chromaSize);
  const chromaWindow = hann(chromaSize);
  const chromaFrame = new Float64Array(chromaSize);
  const chromaBins = new Float64Array(chromaSize / 2 + 1);
  const chromaCount = Math.ceil(frames / CHROMA_STEP);
  const chroma = new Float32Array(chromaCount * 12);
  const pitchClass = new Int8Array(chromaSize / 2 + 1).fill(-1);
  for (let k = 1; k < pitchClass.length; k += 1) {
    const hz = (k * rate) / chromaSize;
    if (hz < 150 || hz > 2_000) continue;
    const midi = 69 + 12 * Math.log2(hz / 440);
    pitchClass[k] = ((Math.round(midi) % 12) + 12) % 12;
  }

  const report = Math.max(1, Math.floor(frames / 50));
  for (let t = 0; t < frames; t += 1) {
    // Centre each window on its frame.
    windowed(mono, t * hop - size / 2, window, gain, frame);
    fft.magnitudes(frame, current);
    for (let k = 0; k < bins; k += 1) current[k] = fastLog1p(current[k]!);
    let flux = 0;
    let lowFlux = 0;
    if (t > 0) {
      for (let k = 1; k < bins; k += 1) {
        // Against the loudest of the previous frame's neighbouring bins, so a held note that
        // wavers in pitch adds nothing.
        const before = Math.max(previous[k - 1]!, previous[k]!, previous[k + 1] ?? 0);
        const rise = current[k]! - before;
        if (rise > 0) {
          flux += rise;
          if (k < lowBins) lowFlux += rise;
        }
      }
    }
    onset[t] = flux;
    low[t] = lowFlux;
    const swap = previous;
    previous = current;
    current = swap;

    if (t % CHROMA_STEP === 0) {
      const c = t / CHROMA_STEP;
      windowed(mono, t * hop - chromaSize / 2, chromaWindow, gain, chromaFrame);
      chromaFft.magnitudes(chromaFrame, chromaBins);
      const out = chroma.subarray(c * 12, c * 12 + 12);
      for (let k = 1; k < chromaBins.length; k += 1) {
        const pc = pitchClass[k]!;
        if (pc >= 0) out[pc]! += fastLog1p(chromaBins[k]!);
      }
      let norm = 0;
      for (let i = 0; i < 12; i += 1) norm += out[i]! * out[i]!;
      norm = Math.sqrt(norm);
      if (norm > 0) for (let i = 0; i < 12; i += 1) out[i]! /= norm;
    }
    if (t % report === 0) progress(t / frames);
  }
  const bassChroma = readBassChroma(mono, rate, hop, chromaCount);
  const spectral = normalise(onset, fps);
  if (high !== null) {
    const air = normalise(levelRises(high, hop, frames, gain * gain), fps);
    for (let t = 0; t < frames; t += 1) spectral[t]! += HIGH_WEIGHT * air[t]!;
  }
  return {
    fps,
    onset: spectral,
    low: normalise(low, fps),
    chroma,
    bassChroma,
  };
}

/** Divides the rate again for the bass register: 11 kHz to about 1.4 kHz. */
const BASS_FACTOR = 8;

function unitLength(vector: Float32Array): void {
  let norm = 0;
  for (let i = 0; i < vector.length; i += 1) norm += vector[i]! * vector[i]!;
  norm = Math.sqrt(norm);
  if (norm > 0) for (let i = 0; i < vector.length; i += 1) vector[i]! /= norm;
}

/**
 * Chroma of the bass register, from the song brought down to about 1.4 kHz, in windows of about
 * 370 ms (a bin every 2.7 Hz, fine enough to part the semitones of a bass line), one every
 * CHROMA_STEP frames.
 */
function readBassChroma(
  mono: Float32Array,
  rate: number,
  hop: number,
  count: number,
): Float32Array {
  const low = decimate(mono, BASS_FACTOR);
  const lowRate = rate / BASS_FACTOR;
  const size = powerOfTwoAtLeast(lowRate * 0.35);
  const fft = new RealFft(size);
  const window = hann(size);
  const frame = new Float64Array(size);
  const bins = new Float64Array(size / 2 + 1);
  const pitchClass = new Int8Array(size / 2 + 1).fill(-1);
  for (let k = 1; k < pitchClass.length; k += 1) {
    const hz = (k * lowRate) / size;
    if (hz < 40 || hz > 260) continue;
    pitchClass[k] = ((Math.round(69 + 12 * Math.log2(hz / 440)) % 12) + 12) % 12;
  }
  const out = new Float32Array(count * 12);
  const step = (hop * CHROMA_STEP) / BASS_FACTOR;
  for (let c = 0; c < count; c += 1) {
    windowed(low, Math.round(c * step) - size / 2, window, 1, frame);
    fft.magnitudes(frame, bins);
    const vector = out.subarray(c * 12, c * 12 + 12);
    for (let k = 1; k < bins.length; k += 1) {
      const pc = pitchClass[k]!;
      if (pc >= 0) vector[pc]! += bins[k]!;
    }
    unitLength(vector);
  }
  return out;
}

/** How much the rises of the sound above the kept band add to the onset envelope. */
const HIGH_WEIGHT = 0.5;

/** The rises of a level's logarithm from frame to frame, `hop` values of `energy` a frame. */
function levelRises(energy: Float32Array, hop: number, frames: number, gain: number): Float32Array {
  const out = new Float32Array(frames);
  let previous = 0;
  for (let t = 0; t < frames; t += 1) {
    const sum = energy[t] ?? 0;
    const level = fastLog1p((1000 * gain * sum) / hop);
    if (t > 0) out[t] = Math.max(0, level - previous);
    previous = level;
  }
  return out;
}

/**
 * The envelope less its local mean (over about half a second), floored at zero and scaled to
 * unit standard deviation, so a quiet verse and a loud chorus weigh alike in what follows.
 */
function normalise(envelope: Float32Array, fps: number): Float32Array {
  const n = envelope.length;
  const out = new Float32Array(n);
  const half = Math.max(1, Math.round(fps * 0.25));
  const prefix = new Float64Array(n + 1);
  for (let i = 0; i < n; i += 1) prefix[i + 1] = prefix[i]! + envelope[i]!;
  let sum = 0;
  let squares = 0;
  for (let i = 0; i < n; i += 1) {
    const from = Math.max(0, i - half);
    const to = Math.min(n, i + half + 1);
    const mean = (prefix[to]! - prefix[from]!) / (to - from);
    const value = Math.max(0, envelope[i]! - mean);
    out[i] = value;
    sum += value;
    squares += value * value;
  }
  const mean = sum / Math.max(1, n);
  const std = Math.sqrt(Math.max(0, squares / Math.max(1, n) - mean * mean));
  if (std > 0) for (let i = 0; i < n; i += 1) out[i]! /= std;
  return out;
}
