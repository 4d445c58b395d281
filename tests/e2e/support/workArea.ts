import type { Page } from 'playwright-core';

/**
 * Waits until the waveform drawing has been sized from the measured work area. Until the size
 * observer has reported, the drawing is a 1 × 1 placeholder stretched over the area, so a band
 * position read from it is not where a press reaches the band.
 */
export async function waitForMeasuredDrawing(page: Page): Promise<void> {
  await page.locator('.workspace__svg[style*="width"]').waitFor();
}

/**
 * A script expression: the number of cues the work area has drawn (their connectors and dots lie
 * on one canvas, which carries the count). Cards and anchors hidden under others are left out of
 * the document, so their count can be short of a board's cues.
 */
export const CUES_DRAWN =
  "Number(document.querySelector('.workspace__connectors')?.getAttribute('data-cues') ?? 0)";

/** What READ_WORK_AREA_VIEW returns. */
export interface WorkAreaView {
  /** The work area's outer box in the viewport: its left and top edges and its width. */
  left: number;
  top: number;
  width: number;
  /** The drawing's width and height inside the area's 1 px border. */
  inner: number;
  height: number;
  /** The band's middle line, in viewport pixels. */
  bandMiddle: number;
  /** The span of the song in view: where it starts and how long it is, in seconds. */
  start: number;
  span: number;
  /** The song's length in seconds (NaN without a player), and the window's inner width. */
  duration: number;
  innerWidth: number;
}

/**
 * Page-script statements (an async function body, so they run through playwright and through
 * the desktop tests' page channel alike) that return the WorkAreaView of the page.
 */
export const READ_WORK_AREA_VIEW = `
  const element = document.querySelector('.workspace');
  const box = element.getBoundingClientRect();
  const band = document.querySelector('.workspace__svg rect');
  return {
    left: box.left,
    top: box.top,
    width: box.width,
    inner: box.width - 2,
    height: box.height - 2,
    bandMiddle: box.top + 1 + Number(band.getAttribute('y')) + Number(band.getAttribute('height')) / 2,
    start: Number(element.dataset.viewStart),
    span: Number(element.dataset.viewSpan),
    duration: document.querySelector('audio')?.duration ?? NaN,
    innerWidth,
  };`;
