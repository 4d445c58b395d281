import { PEAK_FLOOR, downsamplePeaks } from '../audio/peaks';
import type { TimeView } from './timeView';

/**
 * `count` bar values for the span of the song in view, from the song's peak envelope (its values
 * spread evenly over `duration`): each the largest value whose block the bar's slot reaches
 * into; a slot narrower than a block takes the block under its middle. With the whole song in
 * view it is the envelope reduced as the whole band has always drawn it.
 */
export function envelopeBars(
  peaks: readonly number[],
  view: TimeView,
  duration: number,
  count: number,
): readonly number[] {
  const n = peaks.length;
  if (n === 0 || count <= 0 || !(duration > 0) || !(view.span > 0)) return [];
  if (view.start <= 0 && view.span >= duration) return downsamplePeaks(peaks, count);
  const blocksPerSecond = n / duration;
  const out = new Array<number>(count);
  for (let i = 0; i < count; i += 1) {
    const from = (view.start + (i / count) * view.span) * blocksPerSecond;
    const to = (view.start + ((i + 1) / count) * view.span) * blocksPerSecond;
    let first = Math.floor(from);
    let last = Math.ceil(to) - 1;
    if (last < first) {
      first = Math.floor((from + to) / 2);
      last = first;
    }
    let m = PEAK_FLOOR;
    for (let j = Math.max(0, first); j <= Math.min(n - 1, last); j += 1) {
      const p = peaks[j]!;
      if (p > m) m = p;
    }
    out[i] = m;
  }
  return out;
}
