/**
 * How many cards (with their dots and connectors) the work area adds in one frame when many
 * arrive at once, as when a board of a thousand notes is restored; the rest follow in the
 * frame after the first share has been drawn. The first cards are then on screen after a small
 * frame's work instead of after all of them. The rest come in one frame, not in further shares:
 * every frame lays out and paints the whole area again, so each extra frame would cost about as
 * much as all the cards at once.
 */
export const FIRST_FRAME_CARDS = 150;

/** The number of cards to show when `total` are due and the last frame showed `shownBefore`. */
export function cardsToShow(shownBefore: number, total: number): number {
  return total - shownBefore > FIRST_FRAME_CARDS ? shownBefore + FIRST_FRAME_CARDS : total;
}
