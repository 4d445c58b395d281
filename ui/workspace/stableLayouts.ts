import type { CalloutLayout } from './layout';

function sameLayout(a: CalloutLayout, b: CalloutLayout): boolean {
  return (
    a.id === b.id &&
    a.time === b.time &&
    a.x === b.x &&
    a.dotY === b.dotY &&
    a.bubbleLeft === b.bubbleLeft &&
    a.bubbleTop === b.bubbleTop &&
    a.bubbleWidth === b.bubbleWidth &&
    a.bubbleHeight === b.bubbleHeight &&
    a.align === b.align &&
    a.connectorX === b.connectorX &&
    a.connectorY === b.connectorY &&
    a.form === b.form &&
    a.userPlaced === b.userPlaced &&
    a.opensAbove === b.opensAbove &&
    a.open.left === b.open.left &&
    a.open.top === b.open.top &&
    a.open.width === b.open.width &&
    a.open.height === b.open.height
  );
}

/**
 * The new layouts, with every layout equal to its previous one replaced by that previous
 * object, so cards whose geometry did not change are skipped when one note changes. When every
 * layout is unchanged (a keystroke in a note whose card keeps its size, a tone changed), the
 * previous array itself: nothing that depends on the layouts alone is worked out again, which
 * on a board of thousands of notes is the coverage of every card and dot and the connectors.
 */
export function reuseUnchangedLayouts(
  previous: readonly CalloutLayout[],
  next: CalloutLayout[],
): readonly CalloutLayout[] {
  if (previous.length === 0) return next;
  const old = new Map(previous.map((l) => [l.id, l]));
  let changed = next.length !== previous.length;
  const reused = next.map((l, index) => {
    const before = old.get(l.id);
    const kept = before !== undefined && sameLayout(before, l) ? before : l;
    if (kept !== previous[index]) changed = true;
    return kept;
  });
  return changed ? reused : previous;
}
