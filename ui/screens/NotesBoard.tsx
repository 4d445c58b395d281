import type { ComponentChildren } from 'preact';
import { useRef } from 'preact/hooks';
import { bandGeometry } from '../workspace/geometry';
import { useAreaSize } from '../workspace/useAreaSize';
import { NotesPanel } from './NotesPanel';
import type { NotesPanelProps } from './notesPanelProps';

/** The work area's border, between the board's box and the area's inner box. */
const AREA_BORDER = 1;
/** Room kept below the band, so the playhead's tail under it stays in sight too. */
const BELOW_BAND = 22;

/**
 * Where the list's top lies when it lies over the work area (in a narrow window): below the
 * waveform band of an area as high as the board, so it covers only the lower lanes.
 */
export function overlayTop(boardHeight: number): number {
  if (!(boardHeight > 0)) return 0;
  const band = bandGeometry(boardHeight - 2 * AREA_BORDER);
  return Math.round(AREA_BORDER + band.bandTop + band.bandHeight + BELOW_BAND);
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
 * lower lanes (the style sheet chooses; the top it would take there is set here).
 */
export function NotesBoard(props: NotesBoardProps) {
  const ref = useRef<HTMLDivElement>(null);
  const { height } = useAreaSize(ref);
  const open = props.panel !== null;
  return (
    <div
      ref={ref}
      class={`notes-board${open ? ' is-list-open' : ''}`}
      style={{ '--notes-overlay-top': `${overlayTop(height)}px` }}
    >
      {props.children}
      {props.panel !== null && <NotesPanel {...props.panel} />}
    </div>
  );
}
