// The rate of the beat finder's envelopes: about 100 frames a second, each a whole number of
// samples (the hop) at the rate it analyses.

/** Frames per second the envelopes aim at. */
export const FRAME_RATE = 100;

/** Samples at `rate` per envelope frame. */
export function hopOf(rate: number): number {
  return Math.max(1, Math.round(rate / FRAME_RATE));
}
