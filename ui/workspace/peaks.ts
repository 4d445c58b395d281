// Peak envelope of a decoded song: a fixed number of block maxima used to draw the waveform.
export const PEAK_FLOOR = 0.05;
export const PEAK_COUNT = 2400;

export interface PeakEnvelope {
  /** Song length in seconds, as the decoder reports it. */
  duration: number;
  /** `count` amplitudes in time order, each at least PEAK_FLOOR. */
  peaks: number[];
}

// One decoding context for the whole page, created on first use and never closed: browsers
// limit how many contexts may exist, and decoding never needs a fresh one.
let sharedContext: AudioContext | null = null;

function decoderContext(): AudioContext {
  if (sharedContext === null) sharedContext = new AudioContext();
  return sharedContext;
}

/**
 * Decodes the whole file and reduces it to `count` block peaks. Reading, decoding and context
 * failures are passed to the caller unchanged so the decoder's own message reaches the user.
 */
export async function extractPeaks(file: Blob, count: number = PEAK_COUNT): Promise<PeakEnvelope> {
  const context = decoderContext();
  const bytes = await file.arrayBuffer();
  const buffer = await context.decodeAudioData(bytes);
  const channels: Float32Array[] = [];
  for (let c = 0; c < buffer.numberOfChannels; c += 1) channels.push(buffer.getChannelData(c));
  return { duration: buffer.duration, peaks: scanPeaks(channels, buffer.length, count) };
}

/**
 * The block scan: `count` contiguous blocks of max(floor(frames / count), 1) frames starting at
 * frame 0; the trailing remainder belongs to no block. A block's peak is the largest absolute
 * sample of any channel inside it (NaN never wins a comparison), at least PEAK_FLOOR; blocks
 * past the last frame are PEAK_FLOOR. Allocates only the result.
 */
export function scanPeaks(
  channels: readonly Float32Array[],
  frames: number,
  count: number = PEAK_COUNT,
): number[] {
  const peaks: number[] = [];
  const blockSize = Math.max(Math.floor(frames / count), 1);
  const channelCount = channels.length;
  for (let b = 0; b < count; b += 1) {
    const start = b * blockSize;
    if (start >= frames) {
      peaks.push(PEAK_FLOOR);
      continue;
    }
    const end = Math.min(start + blockSize, frames);
    let m = 0;
    for (let c = 0; c < channelCount; c += 1) {
      const data = channels[c]!;
      for (let i = start; i < end; i += 1) {
        const s = data[i]!;
        const a = s < 0 ? -s : s;
        if (a > m) m = a;
      }
    }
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
