import type { Page } from 'playwright-core';

/**
 * Waits until the waveform drawing has been sized from the measured work area. Until the size
 * observer has reported, the drawing is a 1 × 1 placeholder stretched over the area, so a band
 * position read from it is not where a press reaches the band.
 */
export async function waitForMeasuredDrawing(page: Page): Promise<void> {
  await page.locator('.workspace__svg[style*="width"]').waitFor();
}
