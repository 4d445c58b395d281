import { memo } from 'preact/compat';
import type { BarRect } from './geometry';
import type { CalloutLayout } from './layout';

const STRONG_BAR = 'fill:var(--waveform-bar)';
const SOFT_BAR = 'fill:var(--waveform-bar-soft)';
const LINE = 'stroke:var(--marker-line)';
const DOT = 'fill:var(--marker-dot)';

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

interface CueConnectorsProps {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
}

/** Per cue: the two-segment connector to its card's near edge, then its dot. */
export const CueConnectors = memo(function CueConnectors({
  layouts,
  selectedMarkerId,
}: CueConnectorsProps) {
  return (
    <g>
      {layouts.map((l) => {
        const edge = l.align === 'right' ? l.bubbleLeft : l.bubbleLeft + l.bubbleWidth;
        return (
          <g key={l.id}>
            <line
              x1={l.x}
              y1={l.dotY}
              x2={l.connectorX}
              y2={l.connectorY}
              stroke-width={1.5}
              stroke-linecap="round"
              style={LINE}
            />
            <line
              x1={l.connectorX}
              y1={l.connectorY}
              x2={edge}
              y2={l.connectorY}
              stroke-width={1.5}
              stroke-linecap="round"
              style={LINE}
            />
            <circle cx={l.x} cy={l.dotY} r={l.id === selectedMarkerId ? 6.5 : 4.5} style={DOT} />
          </g>
        );
      })}
    </g>
  );
});

interface PlayheadLineProps {
  x: number;
  top: number;
  bottom: number;
}

/** The dashed playhead; the only part of the drawing that changes on every frame of playback. */
export function PlayheadLine({ x, top, bottom }: PlayheadLineProps) {
  return (
    <line
      x1={x}
      y1={top}
      x2={x}
      y2={bottom}
      stroke-width={2}
      stroke-dasharray="3 3"
      style="stroke:var(--playhead)"
    />
  );
}
