import { useLayoutEffect, useState } from 'preact/hooks';
import { PROCESSOR_FRAME_MS, isPaintedOnProcessor } from './framePace';
import { PacedPlayheadTime } from './pacedPlayheadTime';

/**
 * The playhead's time, which changes on every frame of playback. The few views that show it
 * (the clocks, the playhead line) follow it themselves, so a frame draws them again and
 * nothing else of the page.
 */
export interface PlayheadTime {
  get(): number;
  /** Calls `listener` after every change of the time; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

/** Per source, the paced time its views share where the page is painted on the processor. */
const pacedTimes = new WeakMap<PlayheadTime, PlayheadTime>();

/**
 * The time as the moving views follow it: every change, or, where the page is painted on the
 * processor, at most 30 changes a second, the same ones for every view (framePace.ts).
 */
function shownTime(time: PlayheadTime): PlayheadTime {
  if (typeof document === 'undefined' || !isPaintedOnProcessor(document.documentElement)) {
    return time;
  }
  let paced = pacedTimes.get(time);
  if (paced === undefined) {
    paced = new PacedPlayheadTime(time, PROCESSOR_FRAME_MS);
    pacedTimes.set(time, paced);
  }
  return paced;
}

/** The playhead's time now; the calling view is drawn again whenever it changes. */
export function usePlayheadTime(time: PlayheadTime): number {
  const [, redraw] = useState(0);
  useLayoutEffect(() => shownTime(time).subscribe(() => redraw((count) => count + 1)), [time]);
  return time.get();
}
