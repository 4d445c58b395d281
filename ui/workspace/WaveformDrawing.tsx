import { formatClock } from '../lib/clock';
import { memo } from '../lib/memo';
import { RunningClock } from '../lib/RunningClock';
import { layerTransform } from '../style/movingLayers';
import type { BandGeometry, BarRect } from './geometry';

const STRONG_BAR = 'fill:var(--waveform-bar)';
const SOFT_BAR = 'fill:var(--waveform-bar-soft)';

/** The band's bars; redrawn only when the peaks or the width change. */
export const WaveformBars = memo(function WaveformBars({ bars }: { bars: readonly BarRect[] }) {
  return (
    <g>
      {bars.map((bar, i) => (
        <rect
          key={i}
          x={bar.x}
          y={bar.y}
          width={bar.width}
          height={bar.height}
          rx={bar.radius}
          ry={bar.radius}
          style={bar.strong ? STRONG_BAR : SOFT_BAR}
        />
      ))}
    </g>
  );
});

interface WaveformDrawingProps {
  /** The area's inner size; 0 until measured. */
  width: number;
  height: number;
  band: BandGeometry;
  bars: readonly BarRect[];
}

/**
 * The still part of the drawing: band, bars and centre line (the cues' connectors and dots lie
 * on a canvas over it). Nothing in it depends on the playhead, so playback never redraws it.
 */
export const WaveformDrawing = memo(function WaveformDrawing(props: WaveformDrawingProps) {
  const { width: W, height: H, band } = props;
  const viewWidth = Math.max(W, 1);
  const viewHeight = Math.max(H, 1);
  // Once measured, the drawing gets the area's size in px rather than 100 %: an SVG sized in
  // percentages is laid out again, with every bar and connector, whenever anything above it in
  // the page changes its layout.
  const drawingSize = W > 0 && H > 0 ? { width: `${W}px`, height: `${H}px` } : undefined;
  return (
    <svg
      class="workspace__svg"
      aria-hidden="true"
      viewBox={`0 0 ${viewWidth} ${viewHeight}`}
      preserveAspectRatio="none"
      style={drawingSize}
    >
      <rect
        x={0}
        y={band.bandTop}
        width={viewWidth}
        height={band.bandHeight}
        rx={band.bandHeight / 2}
        ry={band.bandHeight / 2}
        style="fill:var(--waveform-fill)"
      />
      <WaveformBars bars={props.bars} />
      <line
        x1={0}
        y1={band.centerY}
        x2={viewWidth}
        y2={band.centerY}
        stroke="rgba(255,255,255,0.78)"
        stroke-width={1}
      />
    </svg>
  );
});

/** The playhead line's stroke width; its layer is exactly this wide. */
const PLAYHEAD_STROKE = 2;

interface PlayheadLineProps {
  x: number;
  top: number;
  bottom: number;
}

/**
 * The dashed playhead, on a layer of its own just above the drawing. The layer is as wide as
 * the stroke and is moved along the area by a transform (see layerTransform), so a frame of
 * playback moves one small layer and repaints nothing of the drawing below it, however many
 * cues it holds. Its own coordinates are the area's, shifted by
 * x − 1: the line runs at x, dashed from `top` down to `bottom` as it would be inside the
 * drawing.
 */
export function PlayheadLine({ x, top, bottom }: PlayheadLineProps) {
  const half = PLAYHEAD_STROKE / 2;
  return (
    <svg
      class="workspace__playhead"
      aria-hidden="true"
      width={PLAYHEAD_STROKE}
      height={Math.max(bottom, 0)}
      style={layerTransform(`translateX(${x - half}px)`)}
    >
      <line
        x1={half}
        y1={top}
        x2={half}
        y2={bottom}
        stroke-width={PLAYHEAD_STROKE}
        stroke-dasharray="3 3"
        style="stroke:var(--playhead)"
      />
    </svg>
  );
}

interface PlayheadLabelProps {
  x: number;
  top: number;
  /** The area's inner width: the chip keeps inside it. */
  width: number;
  /** The playhead's time, which the chip shows. */
  seconds: number;
}

/**
 * The playhead's time chip. The outer box is a fixed-size (empty) layer moved to the playhead
 * by a transform (see layerTransform). The chip inside centres on the playhead and slides to
 * stay whole inside the area near either end: its shift (half its width to the left) is
 * clamped between the room left and right of the playhead. Its clock turns reels rather than
 * changing text, so a frame of playback lays out and repaints nothing.
 */
export function PlayheadLabel({ x, top, width, seconds }: PlayheadLabelProps) {
  const text = formatClock(seconds);
  return (
    <div
      class={`workspace__playhead-chip${x < 0 || x > width ? ' is-outside' : ''}`}
      style={{ top: `${top}px`, ...layerTransform(`translateX(${x}px)`) }}
    >
      <div
        class="workspace__playhead-label"
        role="timer"
        aria-label={text}
        style={layerTransform(`translateX(max(${-x}px, min(-50%, calc(${width - x}px - 100%))))`)}
      >
        <RunningClock text={text} />
      </div>
    </div>
  );
}
