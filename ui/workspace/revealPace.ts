/**
 * How many cues (with their cards, dots and connectors) the work area adds in one frame when
 * many arrive at once, as when a board of ten thousand notes is restored: a share each frame,
 * the next once the frame with the one before has been drawn. The first cards are on screen
 * after a small frame's work, and no frame holds the page for the engine's work on thousands of
 * new elements at once (a frame of ten thousand took well over a second).
 */
export const REVEAL_SHARE = 150;
/**
 * A board of up to this many notes comes in larger shares, so opening one of a thousand notes
 * takes two frames rather than seven; each of its frames stays well under a tenth of a second.
 */
export const SMALL_BOARD = 1500;
export const SMALL_BOARD_SHARE = 500;

/** The number of cues to show when `total` are due and the last frame showed `shownBefore`. */
export function cuesToShow(shownBefore: number, total: number): number {
  const share = total <= SMALL_BOARD ? SMALL_BOARD_SHARE : REVEAL_SHARE;
  return total - shownBefore > share ? shownBefore + share : total;
}
