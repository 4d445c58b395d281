/**
 * The pace of what moves on every frame of playback (the playhead, its chip, the clocks). Where
 * the desktop host paints the page on the processor (its display's OpenGL is a software
 * rasterizer), each new picture costs the processor a whole window's worth of drawing, so what
 * moves takes a picture every other display frame: 30 a second on a 60 Hz display.
 */

/** The least time between two pictures of the moving views on the processor: 30 a second. */
export const PROCESSOR_FRAME_MS = 1000 / 30;

/**
 * Half a 60 Hz display frame: a change that comes this much early still makes its picture, so
 * that on a 60 Hz display every second frame is drawn whatever the jitter of the frames.
 */
const EARLY_MS = 1000 / 120;

/** Whether a change at `now` is drawn, the last picture having been drawn at `lastDrawn`. */
export function isDueFrame(lastDrawn: number, now: number, intervalMs: number): boolean {
  return now - lastDrawn >= intervalMs - EARLY_MS;
}

/**
 * After a change that was not drawn, how long the pace waits for the next one before it draws
 * that change anyway: playback changes the time on every display frame, a pause or a seek once.
 */
export const LAST_CHANGE_WAIT_MS = 50;

/** Whether the host marked the page as painted on the processor (see the host's painting mode). */
export function isPaintedOnProcessor(root: HTMLElement): boolean {
  return root.dataset.compositing === 'processor';
}
