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
 * True when moving cue `markerId` to the song time `time` would bring its dot within
 * SCRUB_BLOCK_PX of any other cue's dot (drafts included), with the band showing `span` seconds
 * across `width` px.
 */
export function isScrubBlocked(
  markers: readonly Pick<Marker, 'id' | 'time'>[],
  markerId: string,
  time: number,
  span: number,
  width: number,
): boolean {
  if (!(span > 0) || width <= 0) return false;
  const pxPerSecond = width / span;
  return markers.some(
    (m) => m.id !== markerId && Math.abs((m.time - time) * pxPerSecond) < SCRUB_BLOCK_PX,
  );
}
