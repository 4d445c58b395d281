import type { CalloutLayout } from './layout';
import type { Showing } from './uncoveredBoxes';

/**
 * The layouts to mount, in layout order (the order cards are stacked in): from the index `from`
 * up (the cues shown so far on a board being revealed from the top) those that show, and those in
 * `keep` (the selected or edited note, a dragged dot) wherever they are. All of them is the same
 * array, so views memoised on it do not render again. Only the cues shown are looked at, and the
 * kept ones below them found by id.
 */
export function mountedLayouts(
  layouts: readonly CalloutLayout[],
  shows: readonly Showing[],
  from: number,
  keep: readonly (string | null)[],
): readonly CalloutLayout[] {
  const kept = new Set(keep);
  const mounted: CalloutLayout[] = [];
  if (from > 0) {
    const below = [...kept]
      .map((id) => layouts.findIndex((layout) => layout.id === id))
      .filter((index) => index >= 0 && index < from)
      .sort((a, b) => a - b);
    for (const index of below) mounted.push(layouts[index]!);
  }
  for (let index = Math.max(0, from); index < layouts.length; index += 1) {
    const layout = layouts[index]!;
    if (shows[index] !== 'hidden' || kept.has(layout.id)) mounted.push(layout);
  }
  return mounted.length === layouts.length ? layouts : mounted;
}
