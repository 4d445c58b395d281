/**
 * Figures of a memory curve sampled once a minute (values[i] at minute i + 1). A web process
 * whose page makes garbage rises and falls as its engine collects it (a saw of tens of MiB over
 * a few minutes), so two single samples can say "grew" or "shrank" by where each fell on the
 * saw. Beside the two ends, the growth is read from the trend (a least-squares line through
 * every minute from the `from`th) and from the lows (what is left after the collections): the
 * lowest of the first minutes against the lowest of the last.
 */
export interface Growth {
  /** MiB at minute `from` and at the last minute. */
  first: number;
  last: number;
  /** The least-squares slope from minute `from` on, MiB a minute. */
  slope: number;
  /** The trend's growth over those minutes, as a share of its value at minute `from`. */
  trendShare: number;
  /** The lowest of the first `window` minutes from minute `from`, and of the last `window`. */
  firstLow: number;
  lastLow: number;
  window: number;
}

/** The growth of `values` (one a minute, minute 1 first) from minute `from` to the end. */
export function growthAfter(values: readonly number[], from: number): Growth {
  const curve = values.slice(from - 1);
  if (curve.length < 2) throw new Error(`a curve needs two minutes from minute ${from}`);
  const n = curve.length;
  const meanX = (n - 1) / 2;
  const meanY = curve.reduce((sum, y) => sum + y, 0) / n;
  let across = 0;
  let spread = 0;
  curve.forEach((y, x) => {
    across += (x - meanX) * (y - meanY);
    spread += (x - meanX) ** 2;
  });
  const slope = across / spread;
  const start = meanY - slope * meanX;
  const window = Math.max(1, Math.min(5, Math.floor(n / 2)));
  return {
    first: curve[0]!,
    last: curve[n - 1]!,
    slope,
    trendShare: (slope * (n - 1)) / start,
    firstLow: Math.min(...curve.slice(0, window)),
    lastLow: Math.min(...curve.slice(n - window)),
    window,
  };
}
