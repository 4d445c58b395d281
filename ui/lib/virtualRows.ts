// The window math of a list that draws only the rows in view. Rows have heights of their own
// (measured once drawn, estimated before); offsets[i] is the top of row i and offsets[count]
// the height of the whole list.

/** Rows [start, end) of the list. */
export interface RowRange {
  start: number;
  end: number;
}

/** The running tops of rows of the given heights; one more entry than rows (the total). */
export function rowOffsets(heights: ArrayLike<number>): Float64Array {
  const offsets = new Float64Array(heights.length + 1);
  for (let i = 0; i < heights.length; i += 1) offsets[i + 1] = offsets[i]! + heights[i]!;
  return offsets;
}

/** The row under y: the last row whose top is at or above y, clamped to the rows; -1 for none. */
export function rowAt(offsets: Float64Array, y: number): number {
  const count = offsets.length - 1;
  if (count <= 0) return -1;
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (offsets[mid]! <= y) low = mid;
    else high = mid - 1;
  }
  return low;
}

/**
 * The rows that show in a viewport of `height` px scrolled to `scrollTop`, with `overscan` px
 * more drawn on either side so a scroll of a few frames finds its rows already there.
 */
export function visibleRows(
  offsets: Float64Array,
  scrollTop: number,
  height: number,
  overscan: number,
): RowRange {
  const count = offsets.length - 1;
  if (count <= 0 || !(height > 0)) return { start: 0, end: 0 };
  const top = Math.max(0, scrollTop - overscan);
  const bottom = scrollTop + height + overscan;
  const start = rowAt(offsets, top);
  let end = rowAt(offsets, bottom) + 1;
  // A row that begins exactly at the bottom edge is not in view.
  if (end - 1 > start && offsets[end - 1]! >= bottom) end -= 1;
  return { start, end };
}

/**
 * The scroll position that brings row `index` into view with the least movement: unchanged when
 * the row shows whole, else the row's top or bottom at the matching edge (`margin` px inside).
 * A row taller than the viewport shows from its top.
 */
export function scrollToShow(
  offsets: Float64Array,
  index: number,
  scrollTop: number,
  height: number,
  margin = 0,
): number {
  const count = offsets.length - 1;
  if (index < 0 || index >= count) return scrollTop;
  const top = offsets[index]!;
  const bottom = offsets[index + 1]!;
  const maxScroll = Math.max(0, offsets[count]! - height);
  let next = scrollTop;
  if (bottom - top + 2 * margin > height || top - margin < scrollTop) next = top - margin;
  else if (bottom + margin > scrollTop + height) next = bottom + margin - height;
  return Math.min(maxScroll, Math.max(0, next));
}

/** The indices to draw: the range, plus the pinned rows outside it, in order. */
export function drawnRows(range: RowRange, pinned: readonly number[], count: number): number[] {
  const rows: number[] = [];
  for (let i = range.start; i < range.end; i += 1) rows.push(i);
  for (const i of pinned) {
    const outside = i < range.start || i >= range.end;
    if (i >= 0 && i < count && outside && !rows.includes(i)) rows.push(i);
  }
  return rows.sort((a, b) => a - b);
}

/** How a row of wrapped text is estimated before it has been drawn. */
export interface RowTextMetrics {
  /** Characters that fit one line of the text column (at least 1). */
  charsPerLine: number;
  lineHeight: number;
  /** Padding, borders and gaps of the row around its text. */
  chrome: number;
  /** The least height of a row, however short its text. */
  minHeight: number;
}

/** A row's height from its text: each line of the text wraps at `charsPerLine` characters. */
export function estimateRowHeight(text: string, metrics: RowTextMetrics): number {
  const perLine = Math.max(1, Math.floor(metrics.charsPerLine));
  let lines = 0;
  let lineStart = 0;
  for (let i = 0; i <= text.length; i += 1) {
    if (i === text.length || text.charCodeAt(i) === 10) {
      lines += Math.max(1, Math.ceil((i - lineStart) / perLine));
      lineStart = i + 1;
    }
  }
  return Math.max(metrics.minHeight, lines * metrics.lineHeight + metrics.chrome);
}

/** The index of the last item whose value is at or below `value` in a list sorted by value; -1. */
export function lastAtOrBefore<T>(
  items: readonly T[],
  value: number,
  valueOf: (item: T) => number,
): number {
  let low = 0;
  let high = items.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (valueOf(items[mid]!) <= value) low = mid + 1;
    else high = mid;
  }
  return low - 1;
}
