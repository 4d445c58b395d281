import type { CalloutLayout } from './layout';

/** The connectors' stroke width in CSS px, and the dots' radii (a selected cue's is larger). */
export const CONNECTOR_WIDTH = 1.5;
export const DOT_RADIUS = 4.5;
export const SELECTED_DOT_RADIUS = 6.5;

/** The part of a 2D canvas context that the connectors are drawn with. */
export interface ConnectorPen {
  strokeStyle: string | CanvasGradient | CanvasPattern;
  fillStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  lineCap: CanvasLineCap;
  globalCompositeOperation: GlobalCompositeOperation;
  beginPath(): void;
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
  arc(x: number, y: number, radius: number, startAngle: number, endAngle: number): void;
  stroke(): void;
  fill(): void;
}

export interface ConnectorColours {
  /** The connectors' stroke (the theme's --marker-line). */
  line: string;
  /** The dots' fill (the theme's --marker-dot). */
  dot: string;
}

/** The strokes and fills that draw a cue: its connector's two segments, then its dot. */
function cueMarks(
  l: CalloutLayout,
  selectedMarkerId: string | null,
): ((pen: ConnectorPen) => void)[] {
  const edge = l.align === 'right' ? l.bubbleLeft : l.bubbleLeft + l.bubbleWidth;
  return [
    (pen) => {
      pen.beginPath();
      pen.moveTo(l.x, l.dotY);
      pen.lineTo(l.connectorX, l.connectorY);
      pen.stroke();
    },
    (pen) => {
      pen.beginPath();
      pen.moveTo(l.connectorX, l.connectorY);
      pen.lineTo(edge, l.connectorY);
      pen.stroke();
    },
    (pen) => {
      pen.beginPath();
      pen.arc(
        l.x,
        l.dotY,
        l.id === selectedMarkerId ? SELECTED_DOT_RADIUS : DOT_RADIUS,
        0,
        2 * Math.PI,
      );
      pen.fill();
    },
  ];
}

/**
 * Draws, per cue in layout order, the two-segment connector from its dot to its card's near edge
 * (down or up to the bend, then across) and then its dot, in the area's CSS px. Each segment is
 * stroked on its own, so where translucent connectors cross, each lies over the ones before it
 * as separate lines would. With `under`, the cues are drawn beneath what the canvas holds, as if
 * they had been drawn before it: the last mark first, each behind the ones drawn (compositing
 * "over" is associative, so the picture is the one drawing them all in order gives).
 */
export function drawConnectors(
  pen: ConnectorPen,
  layouts: readonly CalloutLayout[],
  selectedMarkerId: string | null,
  colours: ConnectorColours,
  under = false,
): void {
  pen.strokeStyle = colours.line;
  pen.fillStyle = colours.dot;
  pen.lineWidth = CONNECTOR_WIDTH;
  pen.lineCap = 'round';
  pen.globalCompositeOperation = under ? 'destination-over' : 'source-over';
  if (under) {
    for (let i = layouts.length - 1; i >= 0; i -= 1) {
      for (const mark of cueMarks(layouts[i]!, selectedMarkerId).reverse()) mark(pen);
    }
  } else {
    for (const l of layouts) for (const mark of cueMarks(l, selectedMarkerId)) mark(pen);
  }
  pen.globalCompositeOperation = 'source-over';
}
