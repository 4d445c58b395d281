// The MIREX beat F-measure: a found beat is right when it lies within ±70 ms of an annotated
// one, each annotation matching at most one found beat; beats before the first 5 s are left out
// of both lists, since a listener needs a few beats to find the pulse too.

export const TOLERANCE_SECONDS = 0.07;
export const SKIP_SECONDS = 5;

export function fMeasure(
  found: readonly number[],
  annotated: readonly number[],
  tolerance = TOLERANCE_SECONDS,
  skip = SKIP_SECONDS,
): number {
  const f = found.filter((t) => t >= skip);
  const a = annotated.filter((t) => t >= skip);
  if (f.length === 0 && a.length === 0) return 1;
  if (f.length === 0 || a.length === 0) return 0;
  // Both ascending: a greedy walk matches each annotation to the nearest unused found beat.
  const sortedF = [...f].sort((x, y) => x - y);
  const sortedA = [...a].sort((x, y) => x - y);
  const used = new Uint8Array(sortedF.length);
  let hits = 0;
  let j = 0;
  for (const t of sortedA) {
    while (j < sortedF.length && sortedF[j]! < t - tolerance) j += 1;
    let best = -1;
    for (let k = j; k < sortedF.length && sortedF[k]! <= t + tolerance; k += 1) {
      if (!used[k] && (best < 0 || Math.abs(sortedF[k]! - t) < Math.abs(sortedF[best]! - t)))
        best = k;
    }
    if (best >= 0) {
      used[best] = 1;
      hits += 1;
    }
  }
  const precision = hits / sortedF.length;
  const recall = hits / sortedA.length;
  return precision + recall > 0 ? (2 * precision * recall) / (precision + recall) : 0;
}
