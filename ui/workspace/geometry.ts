// Geometry of the waveform band, its bars and the playhead, in px of the work area's inner box.

/** Band, centre line and playhead span for an area of inner height H. */
export interface BandGeometry {
  bandHeight: number;
  bandTop: number;
  centerY: number;
  /** The dashed playhead runs from playheadTop to playheadBottom. */
  playheadTop: number;
  playheadBottom: number;
  /** Top edge of the playhead's time label. */
  labelTop: number;
}

export function bandGeometry(height: number): BandGeometry {
  const bandHeight = Math.max(68, Math.min(108, height * 0.16));
  // The lower bound is applied last so it wins when the two bounds cross (short areas).
  const bandTop = Math.max(120, Math.min(height * 0.5 - bandHeight / 2, height - bandHeight - 120));
  return {
    bandHeight,
    bandTop,
    centerY: bandTop + bandHeight / 2,
    playheadTop: Math.max(24, bandTop - 18),
    playheadBottom: Math.min(height - 12, bandTop + bandHeight + 18),
    labelTop: Math.max(18, bandTop - 46),
  };
}

/** One bar per 3.2 px of width, never fewer than 180. */
export function barCount(width: number): number {
  return Math.max(180, Math.floor(width / 3.2));
}

/**
 * The nearest whole device pixel to x. The playhead is drawn there: while the song plays, its
 * line and chip move only when they reach the next pixel, and the frames in between change
 * nothing on the page but the clocks' text (at a few pixels per second of a song, most frames).
 */
export function onPixelGrid(x: number, pixelRatio: number): number {
  const ratio = Number.isFinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
  return Math.round(x * ratio) / ratio;
}

/** The playhead's x: not clamped, 0 while the duration is unknown. */
export function playheadX(currentTime: number, duration: number, width: number): number {
  return duration > 0 ? (currentTime / duration) * width : 0;
}

export interface BarRect {
  x: number;
  y: number;
  width: number;
  height: number;
  radius: number;
  /** Every eighth bar (0, 8, 16, ...) is drawn in the strong colour. */
  strong: boolean;
}

/**
 * The value a bar is drawn at. The stored envelope keeps what the decoder delivered, which for a
 * float file can be a magnitude above 1 or ±Infinity; drawn, such a peak fills the band's bar
 * height like a full-scale one instead of reaching past the band or giving no finite size at all.
 */
function drawnPeak(value: number): number {
  return Number.isFinite(value) && value <= 1 ? value : 1;
}

/**
 * Bars for the values, spread over the width in equal slots and centred on the band's centre
 * line. Fewer values than the bar count give fewer, wider bars (never stretched values).
 */
export function barRects(
  values: readonly number[],
  width: number,
  band: Pick<BandGeometry, 'bandHeight' | 'centerY'>,
): BarRect[] {
  const n = values.length;
  const slot = width / Math.max(n, 1);
  const barWidth = Math.max(slot * 0.68, 1.2);
  const radius = Math.min(slot / 2, 2);
  const rects: BarRect[] = [];
  for (let i = 0; i < n; i += 1) {
    const height = Math.max(8, drawnPeak(values[i]!) * band.bandHeight * 0.92);
    rects.push({
      x: i * slot + slot * 0.15,
      y: band.centerY - height / 2,
      width: barWidth,
      height,
      radius,
      strong: i % 8 === 0,
    });
  }
  return rects;
}
