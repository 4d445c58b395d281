import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { bandGeometry } from '../workspace/geometry';
import { NotesPanel } from './NotesPanel';
import type { NotesPanelProps } from './notesPanelProps';

/** The work area's border, between its box and its inner box. */
const AREA_BORDER = 1;
/** Room kept below the band (the playhead's dashed line runs on 18 px below it). */
const BELOW_BAND = 12;

/** Where the work area lies in the board: its top and its height, in px. */
export interface AreaPlace {
  top: number;
  height: number;
}

/**
 * The list's top and bottom (from the board's edges) when it lies over the work area in a
 * narrow window: from just below the waveform band to the area's bottom edge, so it covers only
 * the area's lower lanes, never the band or anything below the area.
 */
export function overlayInsets(area: AreaPlace, boardHeight: number) {
  const band = bandGeometry(Math.max(0, area.height - 2 * AREA_BORDER));
  return {
    top: Math.round(area.top + AREA_BORDER + band.bandTop + band.bandHeight + BELOW_BAND),
    bottom: Math.max(0, Math.round(boardHeight - (area.top + area.height))),
  };
}

export interface NotesBoardProps {
  /** The work area. */
  children: ComponentChildren;
  /** The Notes list's props, or null while the list is hidden. */
  panel: NotesPanelProps | null;
}

/**
 * The row under the top bar: the work area and, while shown, the Notes list. In a wide window
 * the list is a column beside the area, which narrows; in a narrow one it lies over the area's
 * lower lanes (the style sheet chooses; the insets it would take there are set here, from the
 * work area's box as laid out). A list opened beside the area first lies over the area's right
 * edge for one frame, and the area narrows in the next: the list shows at once, and laying out
 * a board of many cards again at its new width comes after.
 */
export function NotesBoard(props: NotesBoardProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [insets, setInsets] = useState({ top: 0, bottom: 0 });
  const open = props.panel !== null;
  // Whether the area has made room for the list; a list open from the start has it at once.
  const [roomMade, setRoomMade] = useState(open);
  useLayoutEffect(() => {
    if (!open) {
      setRoomMade(false);
      return undefined;
    }
    return afterFrameDrawn(() => setRoomMade(true));
  }, [open]);

  useLayoutEffect(() => {
    const board = ref.current;
    const area = board?.querySelector<HTMLElement>('.workspace');
    if (!open || !board || !area || typeof ResizeObserver === 'undefined') return undefined;
    const place = () => {
      const outer = board.getBoundingClientRect();
      const inner = area.getBoundingClientRect();
      const next = overlayInsets(
        { top: inner.top - outer.top, height: inner.height },
        outer.height,
      );
      setInsets((old) => (old.top === next.top && old.bottom === next.bottom ? old : next));
    };
    place();
    const observer = new ResizeObserver(place);
    observer.observe(board);
    observer.observe(area);
    return () => observer.disconnect();
  }, [open]);

  return (
    <div
      ref={ref}
      class={`notes-board${open ? ' is-list-open' : ''}${open && !roomMade ? ' is-list-arriving' : ''}`}
      style={{
        '--notes-overlay-top': `${insets.top}px`,
        '--notes-overlay-bottom': `${insets.bottom}px`,
      }}
    >
      {props.children}
      {props.panel !== null && <NotesPanel {...props.panel} />}
    </div>
  );
}
