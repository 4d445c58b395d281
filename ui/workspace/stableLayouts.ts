import type { CalloutLayout } from './layout';

function sameLayout(a: CalloutLayout, b: CalloutLayout): boolean {
  return (
    a.id === b.id &&
    a.x === b.x &&
    a.dotY === b.dotY &&
    a.bubbleLeft === b.bubbleLeft &&
    a.bubbleTop === b.bubbleTop &&
    a.bubbleWidth === b.bubbleWidth &&
    a.bubbleHeight === b.bubbleHeight &&
    a.align === b.align &&
    a.connectorX === b.connectorX &&
    a.connectorY === b.connectorY
  );
}

/**
 * The new layouts, with every layout equal to its previous one replaced by that previous
 * object, so cards whose geometry did not change are skipped when one note changes.
 */
export function reuseUnchangedLayouts(
  previous: readonly CalloutLayout[],
  next: CalloutLayout[],
): CalloutLayout[] {
  if (previous.length === 0) return next;
  const old = new Map(previous.map((l) => [l.id, l]));
  return next.map((l) => {
    const before = old.get(l.id);
    return before !== undefined && sameLayout(before, l) ? before : l;
  });
}
