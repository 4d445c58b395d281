// Fine peaks of a decoded song: one min/max pair for about every 5.8 ms of sound (256 frames at
// 44.1 kHz), small enough to store with the board (a 10-minute song is about 207 KB) and fine
// enough to draw the waveform at the deepest zoom.
import { PEAK_FLOOR } from '../audio/peaks';

/** Frames a pair covers at 44.1 kHz. */
export const FINE_PEAK_FRAMES = 256;

/**
 * Frames a pair covers at `sampleRate`: the power of two nearest to FINE_PEAK_FRAMES' span of
 * time (128 at 22.05 kHz, 256 at 44.1 and 48 kHz), so pieces of a song sent in whole multiples
 * of FINE_PEAK_FRAMES hold whole pairs.
 */
export function finePeakFrames(sampleRate: number): number {
  const frames = (FINE_PEAK_FRAMES * sampleRate) / 44_100;
  if (!(frames > 1)) return 1;
  return Math.min(FINE_PEAK_FRAMES * 1024, 2 ** Math.round(Math.log2(frames)));
}

/** The largest stored magnitude: a full-scale sample. */
const FULL_SCALE = 127;

export interface FinePeaks {
  /** Sample frames each min/max pair covers. */
  framesPerPeak: number;
  sampleRate: number;
  /** Interleaved [min, max] pairs in time order, each scaled to -127..127. */
  data: Int8Array;
}

/**
 * A sample value as a stored level: rounded to the nearest of -127..127, the same way on both
 * sides of zero so a symmetric wave stays symmetric; beyond full scale (a float file can hold
 * ±Infinity) it is full scale.
 */
export function fineLevel(value: number): number {
  if (value >= 1) return FULL_SCALE;
  if (value <= -1) return -FULL_SCALE;
  return value < 0 ? -Math.round(-value * FULL_SCALE) : Math.round(value * FULL_SCALE);
}

/**
 * The pure scan (what the worker runs). Pair p covers frames [p × n, (p + 1) × n) for the n of
 * finePeakFrames(sampleRate), the last
 * pair the frames that remain, so every frame counts. A pair's min is the lowest sample of any
 * channel inside it and its max the highest; samples that are not a number never win a
 * comparison and are thereby ignored, and a pair with none but those reads as silence.
 */
export function scanFinePeaks(
  channels: readonly Float32Array[],
  frames: number,
  sampleRate: number,
): FinePeaks {
  const framesPerPeak = finePeakFrames(sampleRate);
  const total = Math.max(0, Math.floor(frames));
  const pairs = Math.ceil(total / framesPerPeak);
  const data = new Int8Array(pairs * 2);
  for (let p = 0; p < pairs; p += 1) {
    const start = p * framesPerPeak;
    const end = Math.min(start + framesPerPeak, total);
    let low = Infinity;
    let high = -Infinity;
    for (const channel of channels) {
      const last = Math.min(end, channel.length);
      for (let i = start; i < last; i += 1) {
        const v = channel[i]!;
        if (v < low) low = v;
        if (v > high) high = v;
      }
    }
    if (low <= high) {
      data[2 * p] = fineLevel(low);
      data[2 * p + 1] = fineLevel(high);
    }
  }
  return { framesPerPeak, sampleRate, data };
}

/** The loudest |level| of pairs from..to-1 as an amplitude of 0..1, at least PEAK_FLOOR. */
function loudest(data: Int8Array, from: number, to: number): number {
  let m = 0;
  for (let i = 2 * from, end = 2 * to; i < end; i += 1) {
    const v = data[i]!;
    const a = v < 0 ? -v : v;
    if (a > m) m = a;
  }
  const amplitude = m / FULL_SCALE;
  return amplitude > PEAK_FLOOR ? amplitude : PEAK_FLOOR;
}

/**
 * `count` bar values over the song time [start, start + span) seconds, each the loudest
 * |amplitude| (0..1) of the pairs inside its slot, at least PEAK_FLOOR (ui/audio/peaks.ts);
 * a slot narrower than one pair takes the pair under its middle; slots past the song's end are PEAK_FLOOR.
 *
 * A pair belongs to the slot its first frame falls in, so neighbouring slots share no pair and
 * together cover every pair of the span. Slots before the song's start are PEAK_FLOOR too.
 */
export function finePeakBars(
  fine: FinePeaks,
  start: number,
  span: number,
  count: number,
): number[] {
  const bars: number[] = [];
  const pairs = Math.floor(fine.data.length / 2);
  // Everything in pairs: where the span starts and how many pairs one slot is wide.
  const pairsPerSecond = fine.sampleRate / fine.framesPerPeak;
  const first = start * pairsPerSecond;
  const width = (span * pairsPerSecond) / count;
  for (let i = 0; i < count; i += 1) {
    const from = first + i * width;
    if (width < 1) {
      const under = Math.floor(from + width / 2);
      bars.push(under >= 0 && under < pairs ? loudest(fine.data, under, under + 1) : PEAK_FLOOR);
      continue;
    }
    // The end computed as the next slot computes its start, so no pair falls between them.
    const lo = Math.max(Math.floor(from), 0);
    const hi = Math.min(Math.floor(first + (i + 1) * width), pairs);
    // Also PEAK_FLOOR when the span is not a number: no comparison with NaN holds.
    bars.push(lo < hi ? loudest(fine.data, lo, hi) : PEAK_FLOOR);
  }
  return bars;
}
