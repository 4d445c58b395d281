import type { CalloutLayout } from './layout';
import { boxesShowing } from './uncoveredBoxes';

/** The cards' corner radius (1.2rem, card.css) and the cue dots' diameters (workspace.css). */
export const CARD_RADIUS = 19.2;
export const DOT_SIZE = 16;
export const SELECTED_DOT_SIZE = 19.2;

/**
 * Which cards are drawn, for cards stacked in layout order (see `boxesShowing`). In a pile of
 * many notes (ten thousand on a wide area lie a quarter of a pixel apart) most cards are hidden
 * by the ones over them but for a sliver under half a pixel; they are left out of the document,
 * which spares the engine painting, layering and hit-testing thousands of boxes nobody can see.
 */
export function cardsShowing(layouts: readonly CalloutLayout[], pixelRatio: number): boolean[] {
  return boxesShowing(
    layouts.map((l) => ({
      left: l.bubbleLeft,
      top: l.bubbleTop,
      width: l.bubbleWidth,
      height: l.bubbleHeight,
      radius: CARD_RADIUS,
    })),
    pixelRatio,
  );
}

/** Which cue dots are drawn, for dots stacked in layout order (the selected one is larger). */
export function dotsShowing(
  layouts: readonly CalloutLayout[],
  pixelRatio: number,
  selectedMarkerId: string | null,
): boolean[] {
  return boxesShowing(
    layouts.map((l) => {
      const size = l.id === selectedMarkerId ? SELECTED_DOT_SIZE : DOT_SIZE;
      return {
        left: l.x - size / 2,
        top: l.dotY - size / 2,
        width: size,
        height: size,
        radius: size,
      };
    }),
    pixelRatio,
  );
}
