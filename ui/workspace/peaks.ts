// Peak envelope of a decoded song. Implementation in progress.
export const PEAK_FLOOR = 0.05;
export const PEAK_COUNT = 2400;

export interface PeakEnvelope {
  duration: number;
  peaks: number[];
}

export async function extractPeaks(file: Blob, count: number = PEAK_COUNT): Promise<PeakEnvelope> {
  void file;
  void count;
  throw new Error('Shotmark could not read that audio file.');
}

export function downsamplePeaks(peaks: readonly number[], target: number): readonly number[] {
  if (peaks.length === 0 || target <= 0) return [];
  return peaks;
}
