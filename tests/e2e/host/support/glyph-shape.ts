import type { RgbImage } from './window-shot';

/** A region of a picture in whole pixels: columns [left, right), rows [top, bottom). */
export interface PixelBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * How one character came out on the screen:
 * - 'blank': nothing drawn;
 * - 'box': an empty rectangle, what the engine draws for a character no installed font has;
 * - 'glyph': anything else.
 */
export type GlyphShape = 'blank' | 'box' | 'glyph';

export interface GlyphReading {
  shape: GlyphShape;
  /** Pixels clearly coloured (not grey), as a colour emoji draws and text in a grey card does not. */
  colouredPixels: number;
}

/** Strokes may spread over two pixels when they sit between pixels. */
const EDGE = 2;

/**
 * Reads the character drawn in `box`. Between its top and bottom strokes, an empty rectangle
 * has only columns that are fully inked (its sides) or empty (its inside), and at least one of
 * each. Judging by whole columns keeps the reading right when the box is not centred in its
 * character cell and a neighbour's side reaches into the region, as happens to adjacent boxes.
 */
export function readGlyph(image: RgbImage, box: PixelBox): GlyphReading {
  const at = (x: number, y: number): [number, number, number] => {
    const i = (y * image.width + x) * 3;
    return [image.data[i]!, image.data[i + 1]!, image.data[i + 2]!];
  };
  const points: [number, number][] = [];
  for (let y = box.top; y < box.bottom; y += 1) {
    for (let x = box.left; x < box.right; x += 1) points.push([x, y]);
  }
  // The card's fill is the colour most of the region has.
  const counts = new Map<string, number>();
  for (const [x, y] of points) {
    const key = at(x, y).join(',');
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const fill = [...counts]
    .sort((a, b) => b[1] - a[1])[0]![0]
    .split(',')
    .map(Number);
  const distance = (x: number, y: number): number =>
    Math.max(...at(x, y).map((channel, c) => Math.abs(channel - fill[c]!)));

  let strongest = 0;
  let colouredPixels = 0;
  for (const [x, y] of points) {
    strongest = Math.max(strongest, distance(x, y));
    const rgb = at(x, y);
    if (Math.max(...rgb) - Math.min(...rgb) > 80) colouredPixels += 1;
  }
  if (strongest < 48) return { shape: 'blank', colouredPixels };

  // Ink: at least half as far from the fill as the strongest pixel (edge smoothing is not ink).
  const isInk = (x: number, y: number): boolean => distance(x, y) * 2 >= strongest;
  const inkRows = points.filter(([x, y]) => isInk(x, y)).map(([, y]) => y);
  const top = Math.min(...inkRows) + EDGE;
  const bottom = Math.max(...inkRows) + 1 - EDGE;
  if (bottom - top < 2) return { shape: 'glyph', colouredPixels };
  let full = 0;
  let empty = 0;
  for (let x = box.left; x < box.right; x += 1) {
    let inked = 0;
    for (let y = top; y < bottom; y += 1) if (isInk(x, y)) inked += 1;
    if (inked === bottom - top) full += 1;
    else if (inked === 0) empty += 1;
    else return { shape: 'glyph', colouredPixels };
  }
  return { shape: full > 0 && empty > 0 ? 'box' : 'glyph', colouredPixels };
}
