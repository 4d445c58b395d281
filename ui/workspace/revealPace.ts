/**
 * How many cues (with their cards, dots and connectors) the work area adds in one frame when
 * many arrive at once, as when a board of ten thousand notes is restored: a share each frame,
 * the next once the frame with the one before has been drawn. The first cards are on screen
 * after a small frame's work, and no frame holds the page for the engine's work on thousands of
 * new elements at once (a frame of ten thousand took well over a second).
 */
export const REVEAL_SHARE = 150;

/** The number of cues to show when `total` are due and the last frame showed `shownBefore`. */
export function cuesToShow(shownBefore: number, total: number): number {
  return total - shownBefore > REVEAL_SHARE ? shownBefore + REVEAL_SHARE : total;
}
