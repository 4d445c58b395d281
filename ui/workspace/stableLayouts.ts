import { cardSize, chipSize, type CalloutLayout, type CalloutMarker } from './layout';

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

function sameStored<T extends object>(a: T | undefined, b: T | undefined): boolean {
  if (a === b) return true;
  if (a === undefined || b === undefined) return false;
  return (Object.keys(a) as (keyof T)[]).every((key) => a[key] === b[key]);
}

/**
 * Whether a board laid out for `before` is laid out alike for `after`: the same cues in the same
 * order, each at the same time with the same stored place, and a card and a chip of the same
 * sizes. A keystroke in a note that keeps its card's size changes none of that, and on a board of
 * thousands of notes the layout is then not worked out again.
 */
export function sameGeometry(
  before: readonly CalloutMarker[],
  after: readonly CalloutMarker[],
  width: number,
  height: number,
): boolean {
  if (before.length !== after.length) return false;
  for (let i = 0; i < after.length; i += 1) {
    const a = before[i]!;
    const b = after[i]!;
    if (a === b) continue;
    if (
      a.id !== b.id ||
      a.time !== b.time ||
      a.isDraft !== b.isDraft ||
      a.isCollapsed !== b.isCollapsed ||
      !sameStored(a.bubblePosition, b.bubblePosition) ||
      !sameStored(a.bubbleSize, b.bubbleSize)
    ) {
      return false;
    }
    if (a.note === b.note) continue;
    const sizeA = cardSize(a, width, height);
    const sizeB = cardSize(b, width, height);
    if (sizeA.width !== sizeB.width || sizeA.height !== sizeB.height) return false;
    if (chipSize(a.note).width !== chipSize(b.note).width) return false;
  }
  return true;
}
