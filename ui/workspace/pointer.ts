import type { Marker } from '../model/types';
import { clamp } from '../lib/clamp';

/** How close (px, strictly) a dragged cue may come to another cue's dot. */
export const SCRUB_BLOCK_PX = 18;

/** The part of an element's on-screen box that pointer positions are measured against. */
export interface ScreenBox {
  left: number;
  top: number;
  width: number;
}

/**
 * The song fraction under a pointer's window x, measured against the area's outer box (border
 * included); 0 for a box without width, clamped to 0..1 beyond the edges.
 */
export function fractionFromPointer(clientX: number, box: ScreenBox): number {
  if (box.width <= 0) return 0;
  return clamp((clientX - box.left) / box.width, 0, 1);
}

/**
 * True when moving cue `markerId` to `fraction` would bring its dot within SCRUB_BLOCK_PX of any
 * other cue's dot (drafts included) in an area `width` px wide.
 */
export function isScrubBlocked(
  markers: readonly Pick<Marker, 'id' | 'time'>[],
  markerId: string,
  fraction: number,
  duration: number,
  width: number,
): boolean {
  if (duration <= 0 || width <= 0) return false;
  const px = fraction * width;
  return markers.some(
    (m) => m.id !== markerId && Math.abs((m.time / duration) * width - px) < SCRUB_BLOCK_PX,
  );
}
