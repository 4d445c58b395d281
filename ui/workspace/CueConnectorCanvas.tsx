import { useLayoutEffect, useRef } from 'preact/hooks';
import type { Theme } from '../model/types';
import { memo } from '../lib/memo';
import { screenPixelRatio } from '../lib/pixelRatio';
import { drawConnectors } from './connectorPicture';
import type { CalloutLayout } from './layout';

interface CueConnectorCanvasProps {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
  /** The area's inner size; 0 until measured. */
  width: number;
  height: number;
  /** The colours are the theme's, read from the style sheet whenever it changes. */
  theme: Theme;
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
  const ratio = screenPixelRatio();
  useLayoutEffect(() => {
    const canvas = ref.current;
    if (canvas === null) return;
    const pixelsWide = Math.max(1, Math.round(width * ratio));
    const pixelsHigh = Math.max(1, Math.round(height * ratio));
    // Resizing the canvas clears it; otherwise it is cleared below.
    if (canvas.width !== pixelsWide) canvas.width = pixelsWide;
    if (canvas.height !== pixelsHigh) canvas.height = pixelsHigh;
    const pen = canvas.getContext('2d');
    if (pen === null || width <= 0 || height <= 0) return;
    pen.setTransform(1, 0, 0, 1, 0, 0);
    pen.clearRect(0, 0, pixelsWide, pixelsHigh);
    pen.setTransform(pixelsWide / width, 0, 0, pixelsHigh / height, 0, 0);
    const style = getComputedStyle(canvas);
    drawConnectors(pen, layouts, selectedMarkerId, {
      line: style.getPropertyValue('--marker-line').trim(),
      dot: style.getPropertyValue('--marker-dot').trim(),
    });
  }, [layouts, selectedMarkerId, width, height, ratio, theme]);
  return (
    <canvas
      ref={ref}
      class="workspace__connectors"
      aria-hidden="true"
      data-cues={layouts.length}
      style={width > 0 && height > 0 ? { width: `${width}px`, height: `${height}px` } : undefined}
    />
  );
});
