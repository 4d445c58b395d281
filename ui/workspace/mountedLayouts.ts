import type { CalloutLayout } from './layout';

/**
 * The layouts to mount: those `include` takes (by their index in layout order, the order cards
 * are stacked in) and those in `keep` (the selected or edited note, a dragged dot) wherever they
 * are, in layout order. All of them is the same array, so views memoised on it do not render
 * again.
 */
export function mountedLayouts(
  layouts: readonly CalloutLayout[],
  include: (index: number) => boolean,
  keep: readonly (string | null)[],
): readonly CalloutLayout[] {
  if (layouts.every((_, index) => include(index))) return layouts;
  return layouts.filter((layout, index) => include(index) || keep.includes(layout.id));
}
