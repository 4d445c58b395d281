import { useLayoutEffect, useRef } from 'preact/hooks';
import type { Theme } from '../model/types';
import { memo } from '../lib/memo';
import { screenPixelRatio } from '../lib/pixelRatio';
import { drawConnectors, type ConnectorColours } from './connectorPicture';
import type { CalloutLayout } from './layout';

interface CueConnectorCanvasProps {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
  /** The area's inner size; 0 until measured. */
  width: number;
  height: number;
  /** The colours are the theme's, read from the style sheet whenever it changes. */
  theme: Theme;
  /** The move across of the board laid out for an earlier span, while the view scrolls. */
  shifted?: { transform: string } | undefined;
}

/** What the canvas was last drawn with. */
interface Drawn {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
  width: number;
  height: number;
  ratio: number;
  theme: Theme;
  colours?: ConnectorColours;
}

/**
 * How `now` can be drawn over what the canvas holds from `before`: when it is the same size,
 * colours and selection and holds `before`'s cues with more after them (drawn over it) or
 * before them (drawn under it); otherwise it is drawn afresh.
 */
function addedCues(
  before: Drawn,
  now: Drawn,
): { cues: readonly CalloutLayout[]; under: boolean; colours: ConnectorColours } | null {
  const { colours } = before;
  if (
    colours === undefined ||
    before.selectedMarkerId !== now.selectedMarkerId ||
    before.width !== now.width ||
    before.height !== now.height ||
    before.ratio !== now.ratio ||
    before.theme !== now.theme ||
    before.layouts.length > now.layouts.length
  )
    return null;
  const added = now.layouts.length - before.layouts.length;
  if (before.layouts.every((layout, index) => now.layouts[index] === layout))
    return { cues: now.layouts.slice(before.layouts.length), under: false, colours };
  if (before.layouts.every((layout, index) => now.layouts[index + added] === layout))
    return { cues: now.layouts.slice(0, added), under: true, colours };
  return null;
}

/**
 * Each cue's connector and dot, drawn into one canvas over the waveform drawing. As elements
 * (two lines and a dot per cue) a board of ten thousand notes gave the engine thirty thousand
 * more to create, style and paint on every change; the canvas is one element, drawn again when
 * the cues, the selection, the size or the theme change. It carries the number of cues drawn in
 * `data-cues`.
 */
export const CueConnectorCanvas = memo(function CueConnectorCanvas(props: CueConnectorCanvasProps) {
  const { layouts, selectedMarkerId, width, height, theme } = props;
  const ref = useRef<HTMLCanvasElement>(null);
  const drawn = useRef<Drawn | null>(null);
  const ratio = screenPixelRatio();
  useLayoutEffect(() => {
    const canvas = ref.current;
    if (canvas === null) return;
    const pixelsWide = Math.max(1, Math.round(width * ratio));
    const pixelsHigh = Math.max(1, Math.round(height * ratio));
    const pen = canvas.getContext('2d');
    const now: Drawn = { layouts, selectedMarkerId, width, height, ratio, theme };
    const before = drawn.current;
    drawn.current = now;
    // Cues that join the top or the bottom of the stacking order (a share of a board being
    // revealed, a note added after the others) are drawn over or under what the canvas holds:
    // drawing the whole board again for each share cost the engine a tenth of a second per share
    // at thousands of cues.
    const added = pen !== null && before !== null ? addedCues(before, now) : null;
    if (pen !== null && added !== null) {
      drawConnectors(pen, added.cues, selectedMarkerId, added.colours, added.under);
      now.colours = added.colours;
      return;
    }
    // Resizing the canvas clears it; otherwise it is cleared below.
    if (canvas.width !== pixelsWide) canvas.width = pixelsWide;
    if (canvas.height !== pixelsHigh) canvas.height = pixelsHigh;
    if (pen === null || width <= 0 || height <= 0) return;
    pen.setTransform(1, 0, 0, 1, 0, 0);
    pen.clearRect(0, 0, pixelsWide, pixelsHigh);
    pen.setTransform(pixelsWide / width, 0, 0, pixelsHigh / height, 0, 0);
    // The colours change with the theme alone: read from the style sheet once per theme, since
    // reading a computed style makes the engine work out the page's style and layout at once,
    // on every frame of a scroll or zoom.
    const known = before?.colours !== undefined && before.theme === theme ? before.colours : null;
    if (known !== null) now.colours = known;
    else {
      const style = getComputedStyle(canvas);
      now.colours = {
        line: style.getPropertyValue('--marker-line').trim(),
        dot: style.getPropertyValue('--marker-dot').trim(),
      };
    }
    drawConnectors(pen, layouts, selectedMarkerId, now.colours);
  }, [layouts, selectedMarkerId, width, height, ratio, theme]);
  return (
    <canvas
      ref={ref}
      class="workspace__connectors"
      aria-hidden="true"
      data-cues={layouts.length}
      style={
        width > 0 && height > 0
          ? { width: `${width}px`, height: `${height}px`, ...props.shifted }
          : undefined
      }
    />
  );
});
