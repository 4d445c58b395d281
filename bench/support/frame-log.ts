/**
 * Page scripts (async function bodies, run through playwright and through the desktop tests'
 * page channel alike) that log the page's animation frames while a gesture or playback runs,
 * and the figures the benches read from the log.
 */

/**
 * Starts the log: the time of every animation frame, how many of those frames showed another
 * span of the song than the frame before (the work area's data-view-start / data-view-span),
 * and how many wheel events reached the page. The listener is passive and the work area's own
 * wheel listener already holds the wheels for the page's thread, so it changes no event's path.
 */
export const START_FRAME_LOG = `
  const shownSpan = () => {
    const area = document.querySelector('.workspace');
    return area ? area.dataset.viewStart + ' ' + area.dataset.viewSpan : '';
  };
  const log = { times: [], viewChanges: 0, wheels: 0, last: shownSpan(), stop: false };
  const onWheel = () => {
    log.wheels += 1;
  };
  addEventListener('wheel', onWheel, { capture: true, passive: true });
  log.detach = () => removeEventListener('wheel', onWheel, { capture: true });
  window.benchFrameLog = log;
  const step = (at) => {
    log.times.push(at);
    const span = shownSpan();
    if (span !== log.last) {
      log.viewChanges += 1;
      log.last = span;
    }
    if (!log.stop) requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
  return true;`;

/** What the log holds once stopped. */
export interface FrameLog {
  /** From each animation frame to the next, ms. */
  intervals: number[];
  /** From the first logged frame to the last, ms. */
  elapsed: number;
  viewChanges: number;
  wheels: number;
}

/** Stops the log started by START_FRAME_LOG and returns it. */
export const STOP_FRAME_LOG = `
  const log = window.benchFrameLog;
  log.stop = true;
  log.detach();
  const times = log.times;
  return {
    intervals: times.slice(1).map((t, i) => t - times[i]),
    elapsed: times.length > 1 ? times[times.length - 1] - times[0] : 0,
    viewChanges: log.viewChanges,
    wheels: log.wheels,
  };`;

export function quantile(values: readonly number[], q: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
}

/** The middle value; the mean of the two middle values of an even count. */
export function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  if (sorted.length === 0) return NaN;
  return sorted.length % 2 === 1 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

export interface Spread {
  p50: number;
  p95: number;
  max: number;
}

export const spread = (values: readonly number[]): Spread => ({
  p50: quantile(values, 0.5),
  p95: quantile(values, 0.95),
  max: values.length > 0 ? Math.max(...values) : NaN,
});

/** The median over rounds of each figure. */
export const medianSpread = (rounds: readonly Spread[]): Spread => ({
  p50: median(rounds.map((r) => r.p50)),
  p95: median(rounds.map((r) => r.p95)),
  max: median(rounds.map((r) => r.max)),
});

export const showSpread = (s: Spread, digits = 1): string =>
  `p50 ${s.p50.toFixed(digits)} ms, p95 ${s.p95.toFixed(digits)} ms, max ${s.max.toFixed(digits)} ms`;
