import { afterEach, beforeEach, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';

/**
 * A sound output that takes no data: the media element says it plays while its clock stands
 * still. The page gives up after 2 s, says so, and shows Play again; M plants nothing meanwhile.
 */

const app = useServedPage();
let page: Page;

beforeEach(async () => {
  page = await app.newPage();
  await page.addInitScript(() => {
    // Every media element plays in name only: not paused, no clock.
    const playing = new WeakSet<HTMLMediaElement>();
    Object.defineProperty(HTMLMediaElement.prototype, 'paused', {
      get(this: HTMLMediaElement) {
        return !playing.has(this);
      },
    });
    HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
      playing.add(this);
      this.dispatchEvent(new Event('play'));
      return Promise.resolve();
    };
    HTMLMediaElement.prototype.pause = function (this: HTMLMediaElement) {
      if (playing.delete(this)) this.dispatchEvent(new Event('pause'));
    };
  });
  await openWithDraft(page, app.url, { fileName: 'song.wav', seconds: 60 }, [
    { time: 15, note: 'Wide' },
  ]);
});

afterEach(async () => {
  await page.close();
});

test('Play with a still clock: M plants nothing, then the banner and Play again', async () => {
  const play = page.locator('.transport__play');
  await play.click();
  await expect.poll(() => play.textContent()).toBe('Pause');
  await page.keyboard.press('m');
  await expect
    .poll(() => page.locator('.error-banner').allTextContents(), { timeout: 4000 })
    .toEqual(['Shotmark could not start playback: the sound output is not answering.']);
  // Two seconds on, the M pressed while "playing" has planted nothing.
  expect(await page.locator('.marker-callout').count()).toBe(1);
  expect(await play.textContent()).toBe('Play');
  expect(await page.locator('.status-rail__text').first().textContent()).toBe('Paused at 0:00.00.');
  // Paused, M plants at the playhead as always.
  await page.keyboard.press('m');
  await expect.poll(() => page.locator('.marker-callout').count()).toBe(2);
});
