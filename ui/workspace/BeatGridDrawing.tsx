import { useMemo } from 'preact/hooks';
import { memo } from '../lib/memo';
import type { BeatGrid } from '../music/beat/beatGrid';
import { gridMarks } from '../music/grid/gridMarks';
import type { BandGeometry } from './geometry';
import type { TimeView } from './timeView';

interface BeatGridDrawingProps {
  grid: BeatGrid;
  view: TimeView;
  width: number;
  height: number;
  band: BandGeometry;
}

/**
 * The beat grid over the band, under the cues' connectors and dots: a faint tick per beat, a
 * stronger line per bar, and bar numbers above the band. Drawn again only when the grid, the
 * view or the size change: playing costs it nothing.
 */
export const BeatGridDrawing = memo(function BeatGridDrawing(props: BeatGridDrawingProps) {
  const { grid, view, width: W, height: H, band } = props;
  const marks = useMemo(
    () => gridMarks(grid, view.start, view.span, W),
    [grid, view.start, view.span, W],
  );
  if (W <= 0 || H <= 0) return null;
  const top = band.bandTop;
  const bottom = band.bandTop + band.bandHeight;
  const inset = band.bandHeight * 0.18;
  let beats = '';
  for (const x of marks.beats) beats += `M${x} ${top + inset}V${bottom - inset}`;
  let bars = '';
  for (const x of marks.bars) bars += `M${x} ${top}V${bottom}`;
  return (
    <svg
      class="workspace__grid"
      aria-hidden="true"
      viewBox={`0 0 ${W} ${H}`}
      style={{ width: `${W}px`, height: `${H}px` }}
    >
      <path class="workspace__grid-beats" d={beats} />
      <path class="workspace__grid-bars" d={bars} />
      {marks.labels.map((label) => (
        <text key={label.bar} class="workspace__grid-label" x={label.x + 3} y={top - 4}>
          {label.bar}
        </text>
      ))}
    </svg>
  );
});
