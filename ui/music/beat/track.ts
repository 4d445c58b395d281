// Beats by dynamic programming (after Ellis, "Beat tracking by dynamic programming", 2007):
// the best chain of beats is the one that lands on strong onsets while each gap stays close to
// the local beat period. Here the period is the tempo path's at each frame, so the chain follows
// a tempo that steps or ramps instead of one fixed grid.

/** How hard a gap that strays from the period is punished (Ellis's "tightness"). */
const TIGHTNESS = 100;

/** Beat frames (fractional, refined between frames) of the best chain through `onset`. */
export function trackBeats(onset: Float32Array, period: Float64Array): number[] {
  const n = onset.length;
  if (n === 0) return [];
  const score = new Float64Array(n);
  const back = new Int32Array(n).fill(-1);
  // The envelope smoothed a little, so a beat may sit between two frames of one onset.
  const local = new Float64Array(n);
  for (let t = 0; t < n; t += 1) {
    local[t] = 0.25 * (onset[t - 1] ?? 0) + 0.5 * onset[t]! + 0.25 * (onset[t + 1] ?? 0);
  }
  // log(gap) for every whole gap the search can meet, so the loop below takes no logarithm.
  let longest = 2;
  for (let t = 0; t < n; t += 1) longest = Math.max(longest, Math.ceil(2 * period[t]!) + 2);
  const logGap = Float64Array.from({ length: longest + 1 }, (_, g) => Math.log(Math.max(1, g)));
  for (let t = 0; t < n; t += 1) {
    const p = period[t]!;
    const logP = Math.log(p);
    const from = Math.max(0, Math.floor(t - 2 * p));
    const to = Math.floor(t - p / 2);
    let best = 0;
    let arg = -1;
    for (let s = from; s <= to; s += 1) {
      const r = logGap[t - s]! - logP;
      const value = score[s]! - TIGHTNESS * r * r;
      if (value > best) {
        best = value;
        arg = s;
      }
    }
    score[t] = local[t]! + best;
    back[t] = arg;
  }
  // End on the best-scoring frame within the last period, judged against its neighbours.
  const lastPeriod = period[n - 1]!;
  let end = n - 1;
  for (let t = Math.max(0, Math.floor(n - 1 - lastPeriod)); t < n; t += 1) {
    if (score[t]! > score[end]!) end = t;
  }
  const beats: number[] = [];
  for (let t = end; t >= 0; t = back[t]!) beats.push(t);
  beats.reverse();
  return beats.map((t) => refine(onset, t));
}

/** The onset's centre of mass around frame `t` (within a frame each side). */
function refine(onset: Float32Array, t: number): number {
  const a = onset[t - 1] ?? 0;
  const b = onset[t]!;
  const c = onset[t + 1] ?? 0;
  const sum = a + b + c;
  return sum > 0 ? t + (c - a) / sum : t;
}
