import type { CalloutLayout } from './layout';
import { ShowingFromTop, type Insets } from './uncoveredBoxes';

/** The cards' corner radius (1.2rem, card.css) and the cue dots' diameters (workspace.css). */
export const CARD_RADIUS = 19.2;
export const DOT_SIZE = 16;
export const SELECTED_DOT_SIZE = 19.2;

/**
 * Where a card draws anything inside its frame, at the least, from the frame's sides: its border
 * (1 px), then its padding (0.72rem left and 0.55rem top on a collapsed card, more on others)
 * and, right and bottom, the resize handle 0.35rem inside the border (card.css); less 2 px each
 * for the ink of glyphs reaching past their boxes.
 */
export const CARD_INSIDE: Insets = {
  left: 1 + 11.52 - 2,
  top: 1 + 8.8 - 2,
  right: 1 + 5.6 - 2,
  bottom: 1 + 5.6 - 2,
};

/** How much of each cue dot shows, for dots stacked in layout order (the selected one is larger). */
export function dotsShowing(
  layouts: readonly CalloutLayout[],
  pixelRatio: number,
  selectedMarkerId: string | null,
): ShowingFromTop {
  return new ShowingFromTop(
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
