import { readFile } from 'node:fs/promises';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

const app = useServedPage();
let page: Page;

const SONG_SECONDS = 100;

beforeEach(async () => {
  page = await app.openPage();
  await page.locator('.empty-state').waitFor();
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name: 'song.wav',
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: SONG_SECONDS, sampleRate: 8000 }),
  });
  await waitForMeasuredDrawing(page);
});

afterEach(async () => {
  await page.close();
});

interface Area {
  left: number;
  top: number;
  width: number;
  bandMiddle: number;
  start: number;
  span: number;
}

/** The work area's outer box on screen, the band's middle line and the span in view. */
function area(): Promise<Area> {
  return page.evaluate(() => {
    const element = document.querySelector<HTMLElement>('.workspace')!;
    const box = element.getBoundingClientRect();
    const band = document.querySelector('.workspace__svg rect')!;
    return {
      left: box.left,
      top: box.top,
      width: box.width,
      bandMiddle:
        box.top + 1 + Number(band.getAttribute('y')) + Number(band.getAttribute('height')) / 2,
      start: Number(element.dataset.viewStart),
      span: Number(element.dataset.viewSpan),
    };
  });
}

/** The song time under a screen x. */
const timeAt = (a: Area, x: number) => a.start + ((x - a.left) / a.width) * a.span;

/** Waits until what the last input changed has been drawn. */
const settle = () =>
  page.evaluate(
    () =>
      new Promise<void>((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 50))),
      ),
  );

async function ctrlWheel(x: number, y: number, deltaY: number) {
  await page.mouse.move(x, y);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, deltaY);
  await page.keyboard.up('Control');
  await settle();
}

/** The confirmed notes' start times, in ms, from the SRT export. */
async function exportedStarts(): Promise<number[]> {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'CapCut', exact: true }).click(),
  ]);
  const text = await readFile((await download.path())!, 'utf8');
  return [...text.matchAll(/^(\d+):(\d+):(\d+),(\d+) -->/gm)].map(
    ([, h, m, s, ms]) => ((Number(h) * 60 + Number(m)) * 60 + Number(s)) * 1000 + Number(ms),
  );
}

describe('zooming and scrolling the band', () => {
  test('Ctrl+wheel zooms in and out around the time under the pointer', async () => {
    const before = await area();
    expect([before.start, before.span]).toEqual([0, SONG_SECONDS]);
    // A whole pixel: a wheel event carries its pointer position in whole pixels.
    const x = Math.round(before.left + before.width * 0.3);
    const pointed = timeAt(before, x);
    await ctrlWheel(x, before.bandMiddle, -300);
    const zoomed = await area();
    expect(zoomed.span).toBeLessThan(SONG_SECONDS / 2);
    expect(timeAt(zoomed, x)).toBeCloseTo(pointed, 6);
    await ctrlWheel(x, before.bandMiddle, 150);
    const back = await area();
    expect(back.span).toBeGreaterThan(zoomed.span);
    expect(timeAt(back, x)).toBeCloseTo(pointed, 6);
    // Zoomed out past the whole song, the band shows the whole song.
    await ctrlWheel(x, before.bandMiddle, 2000);
    expect(await area()).toMatchObject({ start: 0, span: SONG_SECONDS });
  });

  test('the keys zoom around the playhead, Shift+wheel scrolls, Ctrl+0 shows the whole song', async () => {
    const whole = await area();
    await page.mouse.move(whole.left + whole.width / 2, whole.bandMiddle);
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Control+Equal');
    await settle();
    const zoomed = await area();
    // The playhead is at 0 s, which stays at the left edge.
    expect(zoomed).toMatchObject({ start: 0, span: SONG_SECONDS / 8 });
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, whole.width / 2);
    await page.keyboard.up('Shift');
    await settle();
    const scrolled = await area();
    expect(scrolled.span).toBe(zoomed.span);
    expect(scrolled.start).toBeCloseTo(zoomed.span / 2, 6);
    await page.keyboard.press('Control+Minus');
    await settle();
    expect((await area()).span).toBeCloseTo(SONG_SECONDS / 4, 6);
    await page.keyboard.press('Control+0');
    await settle();
    expect(await area()).toMatchObject({ start: 0, span: SONG_SECONDS });
  });

  test('a click in the overview moves the view there; the buttons zoom and fit', async () => {
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await settle();
    expect((await area()).span).toBeCloseTo(SONG_SECONDS / 4, 6);
    const strip = (await page.locator('.workspace-overview__strip').boundingBox())!;
    await page.mouse.click(strip.x + strip.width * 0.75, strip.y + strip.height / 2);
    await settle();
    const moved = await area();
    expect(moved.start + moved.span / 2).toBeCloseTo(75, 0);
    // The frame in the overview shows the part on screen.
    const frame = (await page.locator('.workspace-overview__window').boundingBox())!;
    expect(frame.x - strip.x).toBeCloseTo((moved.start / SONG_SECONDS) * strip.width, -1);
    await page.getByRole('button', { name: 'Show the whole song' }).click();
    await settle();
    expect(await area()).toMatchObject({ start: 0, span: SONG_SECONDS });
  });

  test('at the deepest zoom a click plants within 5 ms of the time under the pointer', async () => {
    const whole = await area();
    // Zoom in around 61.234 s until the span stops narrowing: 5 ms a pixel.
    await page.mouse.move(whole.left + whole.width * 0.61234, whole.bandMiddle);
    for (let i = 0; i < 6; i += 1) {
      await page.keyboard.down('Control');
      await page.mouse.wheel(0, -400);
      await page.keyboard.up('Control');
    }
    await settle();
    const deep = await area();
    expect(deep.span / (deep.width - 2)).toBeCloseTo(0.005, 6);
    const x = deep.left + deep.width * 0.4 + 0.5;
    const aimed = timeAt(deep, x);
    await page.mouse.click(x, deep.bandMiddle);
    await page.locator('.marker-callout__editor').waitFor();
    await page.keyboard.type('Snare');
    await page.keyboard.press('Enter');
    const [planted] = await exportedStarts();
    expect(Math.abs(planted! - aimed * 1000)).toBeLessThanOrEqual(5);
  });
});

describe('grabbing a dot', () => {
  test('a press without moving leaves its time; a drag moves it by the pointer travel', async () => {
    const whole = await area();
    await page.mouse.click(whole.left + whole.width * 0.4, whole.bandMiddle);
    await page.locator('.marker-callout__editor').waitFor();
    await page.keyboard.type('Shot');
    await page.keyboard.press('Enter');
    await page.mouse.click(whole.left + whole.width / 2, whole.top + 40);
    const [planted] = await exportedStarts();
    const dot = (await page.locator('.marker-anchor').boundingBox())!;
    // Off the dot's centre by 5 px: the cue must not jump to the pointer.
    const grab = { x: dot.x + dot.width / 2 + 5, y: dot.y + dot.height / 2 };
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.up();
    await settle();
    expect(await exportedStarts()).toEqual([planted]);
    // A drag of 100 px moves it by 100 px of song time, from where it was.
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.move(grab.x + 100, grab.y, { steps: 10 });
    await page.mouse.up();
    await settle();
    const [moved] = await exportedStarts();
    const expected = planted! + (100 / whole.width) * SONG_SECONDS * 1000;
    expect(Math.abs(moved! - expected)).toBeLessThanOrEqual(2);
  });
});
