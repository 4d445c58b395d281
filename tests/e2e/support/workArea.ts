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
