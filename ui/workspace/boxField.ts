/** An axis-aligned box in px of the work area's inner box (y down). */
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * How far two edges may cross and still count as touching: positions stored as fractions of the
 * area come back a rounding error away from the pixel they were taken at.
 */
const TOUCH = 1e-6;

/** Whether two boxes share an area (touching edges share none). */
export function boxesOverlap(a: Box, b: Box): boolean {
  return (
    a.left < b.left + b.width - TOUCH &&
    b.left < a.left + a.width - TOUCH &&
    a.top < b.top + b.height - TOUCH &&
    b.top < a.top + a.height - TOUCH
  );
}

/** The width of a column of the field's index, in px. */
const COLUMN = 64;

/**
 * The boxes taken so far on the work area, each kept `gap` px clear of the next one, indexed by
 * columns of 64 px so a question looks only at the boxes near the place it asks about: on a
 * board of thousands of notes a column holds as many boxes as fit in the area's height, however
 * many notes the board has.
 */
export class BoxField {
  /** Per column, the indices (into `boxes`) of the kept-out boxes that reach into it. */
  private readonly columns = new Map<number, number[]>();
  private readonly boxes: Box[] = [];
  /** Marks of the boxes already collected by the question under way (by index). */
  private seen: number[] = [];
  private question = 0;

  constructor(
    /** The least clear space between two boxes taken. */
    private readonly gap: number,
  ) {}

  private columnsOf(left: number, right: number): [number, number] {
    return [Math.floor(left / COLUMN), Math.floor(right / COLUMN)];
  }

  /**
   * Takes `box`, keeping others `gap` px away from it, or, with `keepOut`, the given distances
   * (the band keeps cards further away above and below than cards keep from each other).
   */
  take(box: Box, keepOut?: { above: number; below: number; side: number }): void {
    const side = keepOut?.side ?? this.gap;
    const kept: Box = {
      left: box.left - side,
      top: box.top - (keepOut?.above ?? this.gap),
      width: box.width + 2 * side,
      height: box.height + (keepOut?.above ?? this.gap) + (keepOut?.below ?? this.gap),
    };
    if (![kept.left, kept.top, kept.width, kept.height].every(Number.isFinite)) return;
    const index = this.boxes.length;
    this.boxes.push(kept);
    this.seen.push(0);
    const [first, last] = this.columnsOf(kept.left, kept.left + kept.width);
    for (let c = first; c <= last; c += 1) {
      const column = this.columns.get(c);
      if (column === undefined) this.columns.set(c, [index]);
      else column.push(index);
    }
  }

  /** The kept-out boxes that reach into the columns from `left` to `right`, each once. */
  private near(left: number, right: number): Box[] {
    this.question += 1;
    const found: Box[] = [];
    const [first, last] = this.columnsOf(left, right);
    for (let c = first; c <= last; c += 1) {
      for (const index of this.columns.get(c) ?? []) {
        if (this.seen[index] === this.question) continue;
        this.seen[index] = this.question;
        const box = this.boxes[index]!;
        if (box.left < right && left < box.left + box.width) found.push(box);
      }
    }
    return found;
  }

  /** How many boxes have been taken: a question asked again at the same count meets the same. */
  get taken(): number {
    return this.boxes.length;
  }

  /** Whether `box` lies clear of every box taken. */
  isFree(box: Box): boolean {
    if (![box.left, box.top, box.width, box.height].every(Number.isFinite)) return false;
    return this.near(box.left, box.left + box.width).every((taken) => !boxesOverlap(box, taken));
  }

  /**
   * The top nearest `start` at or above it (y no greater) at which a box of this left edge and
   * size lies clear of every box taken, no higher than `least`; null when there is none.
   * Boxes are met from the lowest bottom up: once one lies wholly above the place tried, so do
   * all the rest, and the search ends.
   */
  fitUp(left: number, width: number, height: number, start: number, least: number): number | null {
    if (![left, width, height, start].every(Number.isFinite)) return null;
    const blockers = this.near(left, left + width).sort(
      (a, b) => b.top + b.height - (a.top + a.height),
    );
    let top = start;
    for (const box of blockers) {
      if (box.top >= top + height - TOUCH) continue;
      if (box.top + box.height <= top + TOUCH) break;
      top = box.top - height;
    }
    return top >= least - TOUCH ? top : null;
  }

  /** As `fitUp`, searching down from `start`, no lower than a bottom edge at `most`. */
  fitDown(left: number, width: number, height: number, start: number, most: number): number | null {
    if (![left, width, height, start].every(Number.isFinite)) return null;
    const blockers = this.near(left, left + width).sort((a, b) => a.top - b.top);
    let top = start;
    for (const box of blockers) {
      if (box.top + box.height <= top + TOUCH) continue;
      if (box.top >= top + height - TOUCH) break;
      top = box.top + box.height;
    }
    return top + height <= most + TOUCH ? top : null;
  }
}
