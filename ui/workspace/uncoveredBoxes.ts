/** How far from each of a box's sides its inside lies, in CSS px. */
export interface Insets {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** An opaque box with rounded corners, in CSS px; the radius is clamped to half the shorter side. */
export interface RoundedBox {
  left: number;
  top: number;
  width: number;
  height: number;
  radius: number;
  /**
   * Where, inside its edge, the box draws anything of its own (a card's text and buttons inside
   * its frame), when that may be left out of a box that shows only its edge.
   */
  inside?: Insets;
}

/**
 * How much of a box shows: nothing ("hidden"), only a part of its edge, outside its inside
 * ("edge"), or a part of its inside too ("whole"). A box with no inside is hidden or whole.
 */
export type Showing = 'hidden' | 'edge' | 'whole';

/**
 * The least width, in device pixels, of the part of a box that shows on some row of pixels for
 * the box to be drawn. A part narrower than half a pixel makes up less than half of any pixel:
 * the engine blends it into the edge of the box drawn over it.
 */
export const LEAST_SHOWING_WIDTH = 0.5;

/**
 * The spans of a row of pixels covered by boxes drawn: sorted and disjoint, none touching. Rows
 * that have been covered alike hold one such object (`holders` counts them) until one of them is
 * covered further: the rows through the middle of a pile of boxes of one height stay one object.
 */
class CoveredRow {
  holders = 0;

  constructor(
    private readonly starts: number[] = [],
    private readonly ends: number[] = [],
  ) {}

  copy(): CoveredRow {
    return new CoveredRow(this.starts.slice(), this.ends.slice());
  }

  /** The index of the first span ending at or after `x`. */
  private firstEndingFrom(x: number): number {
    let low = 0;
    let high = this.ends.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (this.ends[mid]! < x) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  /** Whether a part of [start, end) at least `width` wide is covered by no span. */
  hasGap(start: number, end: number, width: number): boolean {
    let from = start;
    for (let i = this.firstEndingFrom(start); i < this.starts.length; i += 1) {
      if (this.starts[i]! >= end) break;
      if (this.starts[i]! - from >= width) return true;
      from = Math.max(from, this.ends[i]!);
    }
    return end - from >= width;
  }

  add(start: number, end: number): void {
    const { starts, ends } = this;
    const from = this.firstEndingFrom(start);
    let to = from;
    while (to < starts.length && starts[to]! <= end) to += 1;
    if (to === from) {
      starts.splice(from, 0, start);
      ends.splice(from, 0, end);
      return;
    }
    // Spans from `from` up to `to` overlap or touch [start, end) and become one with it.
    starts[from] = Math.min(start, starts[from]!);
    ends[from] = Math.max(end, ends[to - 1]!);
    if (to - from > 1) {
      starts.splice(from + 1, to - from - 1);
      ends.splice(from + 1, to - from - 1);
    }
  }
}

/** Whether a part of [start, end) at least half a pixel wide is not in `covered`. */
function hasGap(covered: CoveredRow | undefined, start: number, end: number): boolean {
  return covered === undefined
    ? end - start >= LEAST_SHOWING_WIDTH
    : covered.hasGap(start, end, LEAST_SHOWING_WIDTH);
}

/** How far a rounded box's sides are drawn in at the line `y` (0 away from its corners). */
function insetAt(box: { top: number; height: number }, radius: number, y: number): number {
  const into = Math.max(box.top + radius - y, y - (box.top + box.height - radius));
  return into > 0 ? radius - Math.sqrt(Math.max(0, radius * radius - into * into)) : 0;
}

/** The rows of device pixels from `first` to `last`, each with what covers it so far. */
class CoveredRows {
  private readonly rows: (CoveredRow | undefined)[];

  constructor(
    private readonly first: number,
    last: number,
  ) {
    this.rows = new Array<CoveredRow | undefined>(last - first + 1).fill(undefined);
  }

  at(row: number): CoveredRow | undefined {
    return this.rows[row - this.first];
  }

  /** The last row after `row`, up to `limit`, held by the same object as `row`. */
  sameUpTo(row: number, limit: number): number {
    const held = this.at(row);
    let last = row;
    while (last < limit && this.at(last + 1) === held) last += 1;
    return last;
  }

  /** Covers [start, end) on the rows from `from` to `to`, which hold one object (or none). */
  add(from: number, to: number, start: number, end: number): void {
    const count = to - from + 1;
    const held = this.at(from);
    if (held !== undefined && held.holders === count) {
      held.add(start, end);
      return;
    }
    const covered = held === undefined ? new CoveredRow() : held.copy();
    if (held !== undefined) held.holders -= count;
    covered.holders = count;
    covered.add(start, end);
    for (let row = from; row <= to; row += 1) this.rows[row - this.first] = covered;
  }
}

/** The most rows of device pixels that boxes may span; boxes beyond it are all taken as drawn. */
const MAX_ROWS = 1 << 20;

/** A box in device pixels, with its inside's edges. */
interface ScaledBox {
  left: number;
  top: number;
  width: number;
  height: number;
  radius: number;
  insideEdges: { left: number; top: number; right: number; bottom: number } | undefined;
}

function finite(b: { left: number; top: number; width: number; height: number }): boolean {
  return (
    Number.isFinite(b.left) &&
    Number.isFinite(b.top) &&
    Number.isFinite(b.width) &&
    Number.isFinite(b.height)
  );
}

/** The rows whose middles lie between `top` and `top + height`. */
const firstRowOf = (b: { top: number }) => Math.ceil(b.top - 0.5);
const lastRowOf = (b: { top: number; height: number }) => Math.ceil(b.top + b.height - 0.5) - 1;

/**
 * For opaque boxes stacked in order (each drawn over the ones before it), how much of each one
 * shows on a screen of `pixelRatio` device pixels per CSS px. A box shows when, on some row of
 * device pixels (taken at its middle), a part of it at least half a pixel wide is covered by none
 * of the boxes drawn above it. A box left out shows at most slivers narrower than half a pixel
 * beside the edges of boxes drawn over it, which the engine blends into those edges: in a pile of
 * boxes a fraction of a pixel apart, about one box is drawn for every pixel or two of the pile's
 * width. A box that shows shows whole when such a part lies within its inside, and only its edge
 * otherwise; either way it is drawn to its edge, and covers the boxes below it alike. Boxes are
 * taken with the arcs of their corners, scaled to device pixels, with CSS px 0 on a pixel's edge.
 *
 * The boxes are taken from the top down, each row of pixels keeping the spans that the boxes drawn
 * above cover. Away from its corners a box spans each row alike, so the rows there that are
 * covered alike are tested and covered as one.
 */
export function boxesShowing(boxes: readonly RoundedBox[], pixelRatio: number): Showing[] {
  const fromTop = new ShowingFromTop(boxes, pixelRatio);
  fromTop.downTo(0);
  return fromTop.showing;
}

/**
 * `boxesShowing` worked out a part at a time, from the top of the stack down: `downTo(index)`
 * settles every box from the top down to `index`, whose entries in `showing` are then final (a
 * box's showing depends only on the boxes above it); those below keep "whole" until settled.
 * A board being revealed from the top works out only the share it adds.
 */
export class ShowingFromTop {
  readonly showing: Showing[];
  private readonly scaled: ScaledBox[];
  private readonly rows: CoveredRows | undefined;
  /** The lowest box settled so far (the number of boxes when none is). */
  private settled: number;

  constructor(boxes: readonly RoundedBox[], pixelRatio: number) {
    this.showing = new Array<Showing>(boxes.length).fill('whole');
    this.scaled = boxes.map((b) => ({
      left: b.left * pixelRatio,
      top: b.top * pixelRatio,
      width: b.width * pixelRatio,
      height: b.height * pixelRatio,
      radius: Math.max(0, Math.min(b.radius, b.width / 2, b.height / 2)) * pixelRatio,
      insideEdges:
        b.inside === undefined
          ? undefined
          : {
              left: (b.left + b.inside.left) * pixelRatio,
              top: (b.top + b.inside.top) * pixelRatio,
              right: (b.left + b.width - b.inside.right) * pixelRatio,
              bottom: (b.top + b.height - b.inside.bottom) * pixelRatio,
            },
    }));
    this.settled = boxes.length;
    let top = Infinity;
    let bottom = -Infinity;
    for (const b of this.scaled) {
      if (!finite(b)) continue;
      top = Math.min(top, firstRowOf(b));
      bottom = Math.max(bottom, lastRowOf(b));
    }
    // Boxes beyond the rows that can be kept are all taken as drawn.
    this.rows =
      !(bottom >= top) || bottom - top >= MAX_ROWS ? undefined : new CoveredRows(top, bottom);
  }

  /** Settles the boxes from the top down to `index`; returns `showing`. */
  downTo(index: number): Showing[] {
    const { rows, scaled, showing } = this;
    if (rows === undefined) {
      this.settled = Math.min(this.settled, Math.max(0, index));
      return showing;
    }
    for (; this.settled > Math.max(0, index);) {
      this.settled -= 1;
      const at = this.settled;
      const box = scaled[at]!;
      if (!finite(box)) continue;
      showing[at] = settle(rows, box);
    }
    return showing;
  }
}

/** How much of `box` shows over what `rows` hold covered; covers its part of `rows` if drawn. */
function settle(rows: CoveredRows, box: ScaledBox): Showing {
  const { radius } = box;
  const firstRow = firstRowOf(box);
  const lastRow = lastRowOf(box);
  // The rows whose middles lie between the corners, where the box spans its full width.
  const middleFirst = Math.ceil(box.top + radius - 0.5);
  const middleLast = Math.floor(box.top + box.height - radius - 0.5);
  /** The last row from `row` on that is spanned and covered as `row` is. */
  const alikeUpTo = (row: number) =>
    row >= middleFirst && row <= middleLast ? rows.sameUpTo(row, middleLast) : row;

  const inside = box.insideEdges;
  const insideFirst = inside === undefined ? 0 : firstRowOf(inside);
  const insideLast =
    inside === undefined ? -1 : lastRowOf({ top: inside.top, height: inside.bottom - inside.top });

  let shows = false;
  // A box without an inside shows whole as soon as it shows.
  let insideShows = inside === undefined;
  for (let row = firstRow; row <= lastRow && !(shows && insideShows);) {
    // Once the box shows, only the rows through its inside are left to look at.
    if (shows) {
      row = Math.max(row, insideFirst);
      if (row > Math.min(insideLast, lastRow)) break;
    }
    const last = alikeUpTo(row);
    const inset = insetAt(box, radius, row + 0.5);
    const start = box.left + inset;
    const end = box.left + box.width - inset;
    const covered = rows.at(row);
    if (
      inside !== undefined &&
      !insideShows &&
      row <= insideLast &&
      last >= insideFirst &&
      hasGap(covered, Math.max(start, inside.left), Math.min(end, inside.right))
    ) {
      insideShows = true;
      shows = true;
    }
    if (!shows) shows = hasGap(covered, start, end);
    row = last + 1;
  }
  // A box left out is not drawn: it covers nothing of the boxes below it.
  if (!shows) return 'hidden';
  for (let row = firstRow; row <= lastRow;) {
    const last = alikeUpTo(row);
    const inset = insetAt(box, radius, row + 0.5);
    rows.add(row, last, box.left + inset, box.left + box.width - inset);
    row = last + 1;
  }
  return insideShows ? 'whole' : 'edge';
}
