/**
 * How many cues (with their cards, dots and connectors) the work area adds in one frame when
 * many arrive at once, as when a board of ten thousand notes is restored: a share each frame,
 * the next once the frame with the one before has been drawn. The first cards are on screen
 * after a small frame's work, and no frame holds the page for the engine's work on thousands of
 * new elements at once (a frame of ten thousand took well over a second).
 */
/*
 * Most of a share's frame is the engine's work on the whole board (its layout, paint and
 * commit), not on the share's own cards: a share of 300 took a frame of 10,000 notes little
 * longer than one of 150, in half as many frames, each of which also left the collector less
 * of the board's discarded render to clear between frames (on two cores, the frames of shares
 * of 150 reached 100 to 150 ms with it; of 300, 77 to 86 ms).
 */
export const REVEAL_SHARE = 300;

/** The number of cues to show when `total` are due and the last frame showed `shownBefore`. */
export function cuesToShow(shownBefore: number, total: number): number {
  return total - shownBefore > REVEAL_SHARE ? shownBefore + REVEAL_SHARE : total;
}
