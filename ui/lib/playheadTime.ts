import { useLayoutEffect, useState } from 'preact/hooks';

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

/** The playhead's time now; the calling view is drawn again whenever it changes. */
export function usePlayheadTime(time: PlayheadTime): number {
  const [, redraw] = useState(0);
  useLayoutEffect(() => time.subscribe(() => redraw((count) => count + 1)), [time]);
  return time.get();
}
