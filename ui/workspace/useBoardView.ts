import { useEffect, useRef, useState } from 'preact/hooks';
import type { TimeView } from './timeView';

/** How long the view stands still before the board is laid out for it again. */
export const BOARD_SETTLE_MS = 160;

/** The span the cards are laid out for, and how the board is drawn while the view moves. */
export interface BoardView {
  /** The span the cards, connectors and dots are laid out for. */
  laidOut: TimeView;
  /**
   * While the view scrolls: the px the laid-out board is moved across to stand under the span
   * on screen (0 otherwise).
   */
  shift: number;
  /** While the view zooms: the laid-out board does not match the span on screen. */
  zooming: boolean;
}

/**
 * The span the board is laid out for. A single change of the view (a click in the overview, a
 * page turned while playing, Ctrl+0) lays it out at once. A change that follows another within
 * a moment (a scroll or zoom under way) keeps the board as it was laid out: a scroll moves it
 * across as a whole, by a transform, and a zoom dims it; once the view has stood still for
 * BOARD_SETTLE_MS it is laid out for the span on screen. So the frames of a scroll or a zoom
 * draw only the band, the playhead and one transform, however many notes the board holds.
 */
export function useBoardView(view: TimeView, width: number): BoardView {
  const laidOut = useRef(view);
  const lastChange = useRef<{ view: TimeView; at: number }>({ view, at: -Infinity });
  const [, settle] = useState(0);
  const now = typeof performance === 'undefined' ? Date.now() : performance.now();
  const last = lastChange.current;
  if (last.view !== view) {
    const moving = now - last.at < BOARD_SETTLE_MS;
    lastChange.current = { view, at: now };
    if (!moving) laidOut.current = view;
  }
  const pending = laidOut.current !== view;
  useEffect(() => {
    if (!pending) return undefined;
    const timer = setTimeout(() => {
      laidOut.current = lastChange.current.view;
      settle((count) => count + 1);
    }, BOARD_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [pending, view]);
  const board = laidOut.current;
  if (board === view) return { laidOut: board, shift: 0, zooming: false };
  if (board.span === view.span && width > 0 && view.span > 0) {
    return {
      laidOut: board,
      shift: ((board.start - view.start) / view.span) * width,
      zooming: false,
    };
  }
  return { laidOut: board, shift: 0, zooming: true };
}
