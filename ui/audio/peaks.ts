// Peak envelope of a decoded song: a fixed number of block maxima used to draw the waveform.
import { decodeSong, type DecodedSong } from './decodeSong';

export const PEAK_FLOOR = 0.05;
export const PEAK_COUNT = 2400;

export interface PeakEnvelope {
  /** Song length in seconds, as the decoder reports it. */
  duration: number;
  /** `count` amplitudes in time order, each at least PEAK_FLOOR. */
  peaks: number[];
}

/**
 * Decodes the whole file and reduces it to `count` block peaks. Every load ends, in an envelope
 * or a failure: decodeSong bounds the decode in time, refuses empty and soundless files with
 * sentences of its own, and passes other reading, decoding and context failures on unchanged so
 * the decoder's own message reaches the user.
 */
export async function extractPeaks(file: Blob, count: number = PEAK_COUNT): Promise<PeakEnvelope> {
  const { duration, peaks } = await decodeEnvelope(file, count);
  return { duration, peaks };
}

/** The envelope together with the decoded song it was scanned from, for later scans. */
export interface DecodedEnvelope extends PeakEnvelope {
  song: DecodedSong;
}

/** As extractPeaks, also giving the decoded samples (the fine peaks are scanned from them). */
export async function decodeEnvelope(
  file: Blob,
  count: number = PEAK_COUNT,
): Promise<DecodedEnvelope> {
  const song = await decodeSong(file);
  // A song decoded in pieces brings its envelope, made from every channel as the pieces came.
  const peaks =
    song.peaks?.length === count ? song.peaks : scanPeaks(song.channels, song.frames, count);
  return { duration: song.duration, peaks, song };
}

/**
 * The largest of `m` and |data[i]| for start ≤ i < end; NaN samples never win. Four running
 * maxima break the compare chain so the loop runs about as fast as a plain read of the samples;
 * Math.abs compiles to a branch-free mask where a sign test would mispredict on real audio.
 */
function loudestFrom(data: Float32Array, start: number, end: number, m: number): number {
  let m0 = m;
  let m1 = 0;
  let m2 = 0;
  let m3 = 0;
  let i = start;
  for (const last = end - 3; i < last; i += 4) {
    const a0 = Math.abs(data[i]!);
    const a1 = Math.abs(data[i + 1]!);
    const a2 = Math.abs(data[i + 2]!);
    const a3 = Math.abs(data[i + 3]!);
    if (a0 > m0) m0 = a0;
    if (a1 > m1) m1 = a1;
    if (a2 > m2) m2 = a2;
    if (a3 > m3) m3 = a3;
  }
  for (; i < end; i += 1) {
    const a = Math.abs(data[i]!);
    if (a > m0) m0 = a;
  }
  if (m1 > m0) m0 = m1;
  if (m3 > m2) m2 = m3;
  return m2 > m0 ? m2 : m0;
}

/**
 * The block scan: `count` contiguous blocks that together cover every frame, block b holding
 * frames [floor(b × frames / count), floor((b + 1) × frames / count)), so their sizes differ by at
 * most one frame and block b lies at the b-th count-th of the song, where the waveform draws it.
 * (Blocks of floor(frames / count) frames each would leave up to count − 1 frames at the end to
 * no block and stretch the rest over the song's length: at 22.05 kHz, 61 ms late at the end of a
 * 3-second song.) A song of fewer frames than blocks gets a block per frame, then PEAK_FLOOR.
 * A block's peak is the largest absolute sample of any channel inside it (NaN never wins), at
 * least PEAK_FLOOR. Allocates only the result.
 */
export function scanPeaks(
  channels: readonly Float32Array[],
  frames: number,
  count: number = PEAK_COUNT,
): number[] {
  const peaks: number[] = [];
  const channelCount = channels.length;
  const perFrame = frames < count;
  for (let b = 0; b < count; b += 1) {
    const start = perFrame ? b : Math.floor((b * frames) / count);
    const end = perFrame ? b + 1 : Math.floor(((b + 1) * frames) / count);
    if (start >= frames) {
      peaks.push(PEAK_FLOOR);
      continue;
    }
    let m = 0;
    for (let c = 0; c < channelCount; c += 1) m = loudestFrom(channels[c]!, start, end, m);
    peaks.push(m > PEAK_FLOOR ? m : PEAK_FLOOR);
  }
  return peaks;
}

/**
 * Reduces a peak list to `target` values by maxima over contiguous ranges (never lengthens it).
 * Returns the input itself when it already fits, so callers can memoise on identity.
 */
export function downsamplePeaks(peaks: readonly number[], target: number): readonly number[] {
  const n = peaks.length;
  if (n === 0 || target <= 0) return [];
  if (n <= target) return peaks;
  const out = new Array<number>(target);
  const ratio = n / target;
  for (let i = 0; i < target; i += 1) {
    const from = Math.floor(i * ratio);
    const to = Math.min(Math.floor((i + 1) * ratio), n);
    let m = PEAK_FLOOR;
    for (let j = from; j < to; j += 1) {
      const p = peaks[j]!;
      if (p > m) m = p;
    }
    out[i] = m;
  }
  return out;
}
