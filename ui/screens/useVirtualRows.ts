import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import {
  drawnRows,
  estimateRowHeight,
  rowAt,
  rowOffsets,
  scrollToShow,
  visibleRows,
  type RowTextMetrics,
} from '../lib/virtualRows';

export interface VirtualRowsOptions {
  count: number;
  /** A row's lasting key (its measured height is kept under it). */
  keyOf(index: number): string;
  /** A row's text: its height is estimated from it, and measured again when it changes. */
  textOf(index: number): string;
  /** The estimate's metrics for a list of this inner width. */
  metricsFor(width: number): RowTextMetrics;
  /** Rows drawn wherever the list is scrolled (the row being edited keeps its editor). */
  pinned: readonly number[];
  /** Pixels drawn beyond either edge of the viewport. */
  overscan: number;
}

export interface VirtualRows {
  /** The scrolling element. */
  scrollRef: { current: HTMLDivElement | null };
  /** The element holding the drawn rows (each marked with data-row="index") and the gaps. */
  rowsRef: { current: HTMLDivElement | null };
  /** The rows to draw, in order. */
  drawn: readonly number[];
  /** Tops of the rows as laid out (offsets[count] is the list's height). */
  offsets: Float64Array;
  onScroll(): void;
  /** Brings the row into view with the least scrolling, now and after it has been measured. */
  reveal(index: number): void;
  /** Whether the row shows (at least in part) in the viewport. */
  inView(index: number): boolean;
}

interface Measured {
  text: string;
  width: number;
  height: number;
}

/** Tries to bring a row into view at most this many times while its height settles. */
const REVEAL_PASSES = 4;

/**
 * A list that draws only the rows in view (and the pinned ones). Rows wrap their text, so each
 * row's height is measured once drawn and kept by key until its text or the list's width
 * changes; rows not drawn yet count at an estimate from their text. When a measured row above
 * the one at the top of the view turns out taller or shorter than counted, the scroll position
 * moves by the difference, so what is in view stays put.
 */
export function useVirtualRows(options: VirtualRowsOptions): VirtualRows {
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const rowsRef = useRef<HTMLDivElement | null>(null);
  const measured = useRef(new Map<string, Measured>());
  const scrollTop = useRef(0);
  const revealing = useRef<{ index: number; passes: number } | null>(null);
  const [viewport, setViewport] = useState({ width: 0, height: 0 });
  const [version, setVersion] = useState(0);
  const [, setScrolled] = useState(0);
  const latest = useRef(options);
  latest.current = options;

  const { count, keyOf, textOf, metricsFor } = options;
  const width = viewport.width;
  const heights = useMemo(() => {
    const metrics = metricsFor(width);
    const list = new Float64Array(count);
    for (let i = 0; i < count; i += 1) {
      const text = textOf(i);
      const known = measured.current.get(keyOf(i));
      list[i] =
        known !== undefined && known.text === text && known.width === width
          ? known.height
          : estimateRowHeight(text, metrics);
    }
    return list;
    // `version` counts changes of the measured heights, which live in a ref.
  }, [count, keyOf, textOf, metricsFor, width, version]);
  const offsets = useMemo(() => rowOffsets(heights), [heights]);
  const shown = useRef({ offsets, heights });
  shown.current = { offsets, heights };

  const range = visibleRows(offsets, scrollTop.current, viewport.height, options.overscan);
  const drawn = drawnRows(range, options.pinned, count);
  const drawnKey = drawn.join(',');
  const lastDrawn = useRef(drawnKey);
  lastDrawn.current = drawnKey;

  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    if (scroller === null || typeof ResizeObserver === 'undefined') return undefined;
    const follow = () => {
      const next = { width: scroller.clientWidth, height: scroller.clientHeight };
      setViewport((old) => (old.width === next.width && old.height === next.height ? old : next));
    };
    // Measured at once, so the first drawing already holds the rows in view.
    follow();
    const observer = new ResizeObserver(follow);
    observer.observe(scroller);
    return () => observer.disconnect();
  }, []);

  // After each drawing: measure the drawn rows, keep the view in place, then finish a reveal.
  const [api] = useState(() => {
    const measure = (): void => {
      const scroller = scrollRef.current;
      const rows = rowsRef.current;
      if (scroller === null || rows === null) return;
      const { offsets: laidOut, heights: counted } = shown.current;
      const opts = latest.current;
      const at = rowAt(laidOut, scroller.scrollTop);
      const width = scroller.clientWidth;
      let shift = 0;
      let changed = false;
      for (const element of rows.children) {
        const index = Number((element as HTMLElement).dataset.row ?? -1);
        if (!(index >= 0) || index >= opts.count) continue;
        const height = element.getBoundingClientRect().height;
        const key = opts.keyOf(index);
        const text = opts.textOf(index);
        const known = measured.current.get(key);
        if (known?.text === text && known.width === width && known.height === height) continue;
        measured.current.set(key, { text, width, height });
        const difference = height - (counted[index] ?? height);
        if (difference === 0) continue;
        changed = true;
        if (index < at) shift += difference;
      }
      if (shift !== 0) {
        scroller.scrollTop += shift;
        scrollTop.current = scroller.scrollTop;
      }
      if (changed) {
        setVersion((v) => v + 1);
        return;
      }
      const pending = revealing.current;
      if (pending === null) return;
      const target = scrollToShow(
        laidOut,
        pending.index,
        scroller.scrollTop,
        scroller.clientHeight,
        8,
      );
      pending.passes += 1;
      if (pending.passes >= REVEAL_PASSES || Math.abs(target - scroller.scrollTop) < 1) {
        revealing.current = null;
      }
      if (Math.abs(target - scroller.scrollTop) >= 1) {
        scroller.scrollTop = target;
        scrollTop.current = scroller.scrollTop;
        setScrolled((n) => n + 1);
      }
    };
    return {
      measure,
      onScroll(): void {
        const scroller = scrollRef.current;
        if (scroller === null) return;
        scrollTop.current = scroller.scrollTop;
        const { offsets: laidOut } = shown.current;
        const opts = latest.current;
        const next = drawnRows(
          visibleRows(laidOut, scrollTop.current, scroller.clientHeight, opts.overscan),
          opts.pinned,
          opts.count,
        ).join(',');
        // Drawn again only when other rows come into the window.
        if (next !== lastDrawn.current) setScrolled((n) => n + 1);
      },
      reveal(index: number): void {
        if (index < 0) return;
        revealing.current = { index, passes: 0 };
        measure();
      },
      inView(index: number): boolean {
        const scroller = scrollRef.current;
        const { offsets: laidOut } = shown.current;
        if (scroller === null || index < 0 || index >= laidOut.length - 1) return false;
        const top = scroller.scrollTop;
        return laidOut[index + 1]! > top && laidOut[index]! < top + scroller.clientHeight;
      },
    };
  });

  useLayoutEffect(() => api.measure());

  // Rows that change size without a new drawing (an editor growing as it is typed into).
  useLayoutEffect(() => {
    const rows = rowsRef.current;
    if (rows === null || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => api.measure());
    observer.observe(rows);
    return () => observer.disconnect();
  }, [api]);

  return {
    scrollRef,
    rowsRef,
    drawn,
    offsets,
    onScroll: api.onScroll,
    reveal: api.reveal,
    inView: api.inView,
  };
}
