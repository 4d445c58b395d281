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
 * One element for each cue the work area has drawn: the dot at the end of its connector, in the
 * drawing. Cards and anchors hidden under others are left out of the document, so their count
 * can be short of a board's cues.
 */
export const CUE_CONNECTORS = '.workspace__connectors > circle';
