import type { CalloutLayout } from './layout';

/** The opened layouts already made, per layout, so an opened card keeps one layout object. */
const opened = new WeakMap<CalloutLayout, CalloutLayout>();

/**
 * The layout of a chip's or a dot's card when it opens: the full card at its open box. A card's
 * own layout is its open layout.
 */
export function openedLayout(layout: CalloutLayout): CalloutLayout {
  if (layout.form === 'card') return layout;
  const known = opened.get(layout);
  if (known !== undefined) return known;
  const { left, top, width, height } = layout.open;
  const made: CalloutLayout = {
    ...layout,
    form: 'card',
    bubbleLeft: left,
    bubbleTop: top,
    bubbleWidth: width,
    bubbleHeight: height,
  };
  opened.set(layout, made);
  return made;
}
