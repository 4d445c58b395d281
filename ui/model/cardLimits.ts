/** The smallest size a note card takes, automatically placed or resized by the user. */
export const CARD_MIN_WIDTH = 176;
export const CARD_MIN_HEIGHT = 104;

/** The room a card keeps from the work area's left and right edges, and from its top and bottom. */
export const CARD_MARGIN_X = 12;
export const CARD_MARGIN_Y = 18;
