import { describe, expect, test } from 'vitest';
import {
  drawnRows,
  estimateRowHeight,
  lastAtOrBefore,
  rowAt,
  rowOffsets,
  scrollToShow,
  visibleRows,
} from './virtualRows';

// Rows of 40, 60, 20, 100 and 40 px: tops 0, 40, 100, 120, 220; 260 in all.
const offsets = rowOffsets([40, 60, 20, 100, 40]);

test('offsets run over the rows and end at the total', () => {
  expect([...offsets]).toEqual([0, 40, 100, 120, 220, 260]);
  expect([...rowOffsets([])]).toEqual([0]);
});

describe('the row under a point', () => {
  test.each([
    [0, 0],
    [39.9, 0],
    [40, 1],
    [119, 2],
    [120, 3],
    [259, 4],
    // Beyond either end: the first or last row.
    [-10, 0],
    [400, 4],
  ])('y %d lies in row %i', (y, row) => {
    expect(rowAt(offsets, y)).toBe(row);
  });

  test('an empty list has none', () => {
    expect(rowAt(rowOffsets([]), 0)).toBe(-1);
  });
});

describe('the rows in view', () => {
  test.each([
    // scrollTop, viewport height, overscan → [start, end)
    [0, 50, 0, 0, 2],
    [0, 40, 0, 0, 1], // row 1 begins exactly at the bottom edge
    [45, 50, 0, 1, 2],
    [45, 80, 0, 1, 4],
    [100, 20, 0, 2, 3],
    [200, 100, 0, 3, 5],
    [100, 20, 30, 1, 4],
    [0, 1000, 0, 0, 5],
  ])('scrolled to %d in %d px (+%d) shows rows %i to %i', (top, height, overscan, start, end) => {
    expect(visibleRows(offsets, top, height, overscan)).toEqual({ start, end });
  });

  test('an empty list or an unmeasured viewport shows none', () => {
    expect(visibleRows(rowOffsets([]), 0, 500, 0)).toEqual({ start: 0, end: 0 });
    expect(visibleRows(offsets, 0, 0, 100)).toEqual({ start: 0, end: 0 });
  });

  test('a thousand rows draw only the few in view', () => {
    const many = rowOffsets(Array.from({ length: 1000 }, (_, i) => 36 + (i % 3) * 20));
    const { start, end } = visibleRows(many, 20_000, 600, 200);
    expect(end - start).toBeLessThan(40);
    expect(many[start]!).toBeLessThanOrEqual(19_800);
    expect(many[end]!).toBeGreaterThanOrEqual(20_800);
  });
});

describe('scrolling a row into view', () => {
  test.each([
    // row, scrollTop, viewport height, margin → new scrollTop
    [1, 0, 120, 0, 0], // shows whole: stays
    [3, 0, 120, 0, 100], // below: its bottom at the bottom edge
    [0, 100, 120, 0, 0], // above: its top at the top edge
    [1, 100, 120, 8, 32],
    [3, 0, 80, 0, 120], // taller than the view: from its top
    [4, 0, 120, 8, 140], // never past the end of the list
    [2, 50, 100, 0, 50],
    [9, 50, 100, 0, 50], // no such row
  ])('row %i from %d in %d px (margin %d) → %d', (row, top, height, margin, expected) => {
    expect(scrollToShow(offsets, row, top, height, margin)).toBe(expected);
  });
});

describe('rows drawn', () => {
  test.each([
    [{ start: 2, end: 5 }, [], [2, 3, 4]],
    [{ start: 2, end: 5 }, [3], [2, 3, 4]],
    [{ start: 2, end: 5 }, [8], [2, 3, 4, 8]],
    [{ start: 2, end: 5 }, [0, 8, 0], [0, 2, 3, 4, 8]],
    [{ start: 2, end: 5 }, [-1, 10], [2, 3, 4]],
    [{ start: 0, end: 0 }, [4], [4]],
  ])('range %o with pinned %o draws %o', (range, pinned, expected) => {
    expect(drawnRows(range, pinned, 10)).toEqual(expected);
  });
});

describe('estimated heights', () => {
  const metrics = { charsPerLine: 10, lineHeight: 20, chrome: 18, minHeight: 38 };
  test.each([
    ['', 38],
    ['short', 38],
    ['exactly 10', 38],
    ['eleven char', 58],
    ['a\nb', 58],
    ['a\n\nb', 78],
    ['twenty-one characters', 78],
    ['0123456789012\nab', 78],
  ])('%j is %d px high', (text, height) => {
    expect(estimateRowHeight(text, metrics)).toBe(height);
  });
});

describe('the last item at or before a value', () => {
  const times = [1, 2, 2, 5, 9];
  test.each([
    [0, -1],
    [1, 0],
    [1.5, 0],
    [2, 2],
    [4.99, 2],
    [5, 3],
    [100, 4],
  ])('at %d: item %i', (value, index) => {
    expect(lastAtOrBefore(times, value, (t) => t)).toBe(index);
  });

  test('an empty list has none', () => {
    expect(lastAtOrBefore([], 3, (t: number) => t)).toBe(-1);
  });
});
