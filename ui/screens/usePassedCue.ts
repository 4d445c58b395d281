import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { PlayheadTime } from '../lib/playheadTime';
import { lastAtOrBefore } from '../lib/virtualRows';
import type { Marker } from '../model/types';

const timeOf = (marker: Marker) => marker.time;

/**
 * The index of the cue the playhead has passed last (the last at or before its time), or -1.
 * It follows the playhead on its own and draws the calling view again only when the index
 * changes, not on every frame of playback.
 */
export function usePassedCue(playhead: PlayheadTime, markers: readonly Marker[]): number {
  const [, redraw] = useState(0);
  const index = lastAtOrBefore(markers, playhead.get(), timeOf);
  const shown = useRef(index);
  shown.current = index;
  useLayoutEffect(
    () =>
      playhead.subscribe(() => {
        const next = lastAtOrBefore(markers, playhead.get(), timeOf);
        if (next === shown.current) return;
        shown.current = next;
        redraw((n) => n + 1);
      }),
    [playhead, markers],
  );
  return index;
}
