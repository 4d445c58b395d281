// A song's channels mixed to mono and brought down to about 11 kHz, the rate the beat finder
// works at: beats and chords live well below 5 kHz, and a quarter of the samples is a quarter of
// the work. The rate is divided by a whole number (44.1 kHz → 11,025 Hz, 48 kHz → 12 kHz) after a
// windowed-sinc low-pass, computed only at the kept samples. Pieces of a song can be pushed one
// after another: the filter carries its history across them.

import { hopOf } from './frameRate';

/** The rate the analysis aims at; the actual rate is the song's divided by a whole number. */
const TARGET_RATE = 11_025;

export function decimationFactor(sampleRate: number): number {
  return Math.max(1, Math.round(sampleRate / TARGET_RATE));
}

/** A windowed-sinc low-pass for keeping one sample in `factor`: 6·factor + 1 taps summing to 1. */
function lowPassTaps(factor: number): Float64Array {
  const half = factor === 1 ? 0 : 3 * factor;
  const taps = new Float64Array(2 * half + 1);
  const cutoff = 0.45 / factor;
  let sum = 0;
  for (let i = -half; i <= half; i += 1) {
    const x = 2 * cutoff * i;
    const sinc = i === 0 ? 1 : Math.sin(Math.PI * x) / (Math.PI * x);
    const window = 0.5 + 0.5 * Math.cos((Math.PI * i) / (half + 1));
    taps[i + half] = sinc * window;
    sum += taps[i + half]!;
  }
  for (let i = 0; i < taps.length; i += 1) taps[i]! /= sum;
  return taps;
}

/** One sample in `factor` of `signal`, low-passed first; the samples outside it count as silence. */
export function decimate(signal: Float32Array, factor: number): Float32Array {
  const taps = lowPassTaps(factor);
  const half = (taps.length - 1) >> 1;
  const out = new Float32Array(Math.ceil(signal.length / factor));
  for (let o = 0; o < out.length; o += 1) {
    const centre = o * factor;
    let acc = 0;
    const from = Math.max(0, half - centre);
    const to = Math.min(taps.length, signal.length - centre + half);
    for (let k = from; k < to; k += 1) acc += taps[k]! * signal[centre - half + k]!;
    out[o] = acc;
  }
  return out;
}

export class Downmixer {
  readonly factor: number;
  readonly rate: number;
  private readonly taps: Float64Array;
  /** The mono input not yet consumed, with the filter's history in front. */
  private pending: Float32Array = new Float32Array(0);
  /** Index in `pending` of the next output's centre. */
  private next = 0;
  private out: Float32Array;
  private length = 0;
  /**
   * The energy of the song's difference summed over each envelope frame's span (hopOf(rate) kept
   * samples): the sound above the new Nyquist rate (cymbals, hi-hats) that the low-pass takes
   * away, kept as a level, a value a frame (a hundredth of a second, not one a sample).
   */
  private air: Float32Array;
  /** Samples of the song each value of `air` sums. */
  private readonly airSpan: number;
  private airLength = 0;
  private airCount = 0;
  private airSum = 0;
  private lastSample = 0;
  private lastDifference = 0;
  private readonly secondDifference: boolean;

  constructor(
    readonly sampleRate: number,
    expectedFrames = 0,
  ) {
    this.factor = decimationFactor(sampleRate);
    this.secondDifference = sampleRate < 32_000;
    this.rate = sampleRate / this.factor;
    const f = this.factor;
    this.taps = lowPassTaps(f);
    const half = (this.taps.length - 1) >> 1;
    // The history before the song's first sample is silence.
    this.pending = new Float32Array(half);
    this.next = half;
    this.out = new Float32Array(Math.ceil(expectedFrames / f) + 16);
    this.airSpan = f * hopOf(this.rate);
    this.air = new Float32Array(Math.ceil(expectedFrames / this.airSpan) + 16);
  }

  /** Mixes and filters the next `frames` of the song. */
  push(channels: readonly Float32Array[], frames: number): void {
    const half = (this.taps.length - 1) >> 1;
    const kept = this.pending.length - (this.next - half);
    const mono = new Float32Array(kept + frames);
    mono.set(this.pending.subarray(this.next - half));
    const scale = 1 / Math.max(1, channels.length);
    const [first, second] = channels;
    if (channels.length === 2 && first && second) {
      for (let i = 0; i < frames; i += 1) mono[kept + i] = (first[i]! + second[i]!) * scale;
    } else {
      for (const channel of channels) {
        for (let i = 0; i < frames; i += 1) mono[kept + i]! += channel[i]! * scale;
      }
    }
    this.pending = mono;
    this.next = half;
    this.measureAir(mono, kept);
    this.filter(mono.length - half);
  }

  /**
   * The energy of `mono`'s first difference (its second below 32 kHz) from `from` on, a value per
   * envelope frame's span. The difference weighs each frequency by how high it stands against the
   * rate; a song decoded at 22.05 kHz has no sound above 11 kHz, and its first difference would
   * weigh the kick and snare nearly as much as the hi-hats, which the second does not.
   */
  private measureAir(mono: Float32Array, from: number): void {
    const span = this.airSpan;
    const need = this.airLength + Math.ceil((mono.length - from) / span) + 1;
    if (need > this.air.length) {
      const grown = new Float32Array(Math.max(this.air.length * 2, need));
      grown.set(this.air.subarray(0, this.airLength));
      this.air = grown;
    }
    let last = this.lastSample;
    let lastD = this.lastDifference;
    const second = this.secondDifference;
    let sum = this.airSum;
    let count = this.airCount;
    for (let i = from; i < mono.length; i += 1) {
      const sample = mono[i]!;
      const first = sample - last;
      last = sample;
      const d = second ? first - lastD : first;
      lastD = first;
      sum += d * d;
      count += 1;
      if (count === span) {
        this.air[this.airLength] = sum;
        this.airLength += 1;
        sum = 0;
        count = 0;
      }
    }
    this.lastSample = last;
    this.lastDifference = lastD;
    this.airSum = sum;
    this.airCount = count;
  }

  /**
   * The sound above the kept band: the difference's energy over each envelope frame's span, a
   * value for every whole frame of what `finish` gives (read after it).
   */
  highEnergy(): Float32Array {
    const frames = Math.floor(this.length / hopOf(this.rate));
    const out = new Float32Array(frames);
    out.set(this.air.subarray(0, Math.min(frames, this.airLength)));
    return out;
  }

  /** The whole song at `rate`, once every piece is in. */
  finish(): Float32Array {
    const half = (this.taps.length - 1) >> 1;
    // The history after the last sample is silence too.
    const tail = new Float32Array(this.pending.length - (this.next - half) + half);
    tail.set(this.pending.subarray(this.next - half));
    this.pending = tail;
    this.next = half;
    this.filter(tail.length - half);
    return this.out.subarray(0, this.length);
  }

  /** Writes every output whose centre lies before `limit` in `pending`. */
  private filter(limit: number): void {
    const { taps, pending, factor } = this;
    const half = (taps.length - 1) >> 1;
    let at = this.next;
    const count = Math.max(0, Math.ceil((limit - at) / factor));
    if (this.length + count > this.out.length) {
      const grown = new Float32Array(Math.max(this.out.length * 2, this.length + count));
      grown.set(this.out.subarray(0, this.length));
      this.out = grown;
    }
    // The taps are symmetric: each pair of samples as far either side of the centre shares one.
    for (; at < limit; at += factor) {
      let acc = taps[half]! * pending[at]!;
      for (let k = 1; k <= half; k += 1)
        acc += taps[half + k]! * (pending[at - k]! + pending[at + k]!);
      this.out[this.length] = acc;
      this.length += 1;
    }
    this.next = at;
  }
}
