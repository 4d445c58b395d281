import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Locator, Page } from 'playwright-core';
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
  await expect
    .poll(() => status())
    .toBe('Loaded song.wav. Tap the waveform to start dropping scene cues.');
});

afterEach(async () => {
  await page.close();
});

const status = () => page.locator('.top-bar__status-rail .status-rail__text').first().textContent();
const cards = () => page.locator('.marker-callout');
const editor = () => page.locator('.marker-callout__editor');
const area = () => page.locator('.workspace');

interface AreaGeometry {
  /** Outer box on screen. */
  left: number;
  top: number;
  width: number;
  /** Inner box size (inside the 1 px border). */
  innerWidth: number;
  innerHeight: number;
  bandTop: number;
  bandHeight: number;
}

function geometry(): Promise<AreaGeometry> {
  return page.evaluate(() => {
    const element = document.querySelector('.workspace')!;
    const box = element.getBoundingClientRect();
    const band = document.querySelector('.workspace__svg rect')!;
    return {
      left: box.left,
      top: box.top,
      width: box.width,
      // The inner box: the outer box less its 1 px border on each side (fractional, unlike
      // clientWidth and clientHeight).
      innerWidth: box.width - 2,
      innerHeight: box.height - 2,
      bandTop: Number(band.getAttribute('y')),
      bandHeight: Number(band.getAttribute('height')),
    };
  });
}

/** The screen point of a song fraction on the band's centre line. */
async function bandPoint(fraction: number, yOffset = 0) {
  const g = await geometry();
  return {
    x: g.left + fraction * g.width,
    y: g.top + g.bandTop + g.bandHeight / 2 + yOffset,
  };
}

async function pressBand(fraction: number, yOffset = 0) {
  const p = await bandPoint(fraction, yOffset);
  await page.mouse.click(p.x, p.y);
}

/** A press on empty area above the lanes (the hint bar lets presses through). */
async function pressBackground() {
  const g = await geometry();
  await page.mouse.click(g.left + g.width / 2, g.top + 30);
}

async function center(locator: Locator) {
  const box = (await locator.boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function drag(from: { x: number; y: number }, to: { x: number; y: number }, steps = 12) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
}

const cardBox = (card: Locator) =>
  card.evaluate((e) => {
    const s = (e as HTMLElement).style;
    return [s.left, s.top, s.width, s.height].map((v) => Number.parseFloat(v));
  });

const times = () => page.locator('.marker-callout__time').allTextContents();

/** Waits until the reports of the last pointer moves have been delivered and drawn. */
const settle = () =>
  page.evaluate(
    () =>
      new Promise<void>((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 50))),
      ),
  );

/** Plants a QuickNote cue at the fraction, types the note, locks it in and deselects it. */
async function plantNote(fraction: number, note: string) {
  await pressBand(fraction);
  await editor().waitFor();
  await page.keyboard.type(note);
  await page.keyboard.press('Enter');
  await editor().waitFor({ state: 'detached' });
  await pressBackground();
  await expect.poll(() => page.locator('.marker-callout.is-selected').count()).toBe(0);
}

/** A point on a card's own body, away from its buttons, preview and resize handle. */
async function cardBody(card: Locator) {
  const box = (await card.boundingBox())!;
  return { x: box.x + 6, y: box.y + 6 };
}

test('the playhead chip stays whole inside the area at both ends, opaque over the connectors', async () => {
  const chip = page.locator('.workspace__playhead-label');
  const inside = async () => {
    const [c, a] = await Promise.all([chip.boundingBox(), area().boundingBox()]);
    return c!.x >= a!.x + 1 && c!.x + c!.width <= a!.x + a!.width - 1;
  };
  expect(await chip.getAttribute('aria-label')).toBe('0:00.00');
  expect(await inside()).toBe(true);
  // Planting moves the playhead to the cue. In the middle the chip is centred on the line.
  await pressBand(0.5);
  await expect.poll(() => chip.getAttribute('aria-label')).toBe('0:50.00');
  const [c, a] = await Promise.all([chip.boundingBox(), area().boundingBox()]);
  expect(Math.abs(c!.x + c!.width / 2 - (a!.x + a!.width / 2))).toBeLessThan(1.5);
  // At the song's last moment it shifts left to stay whole.
  await pressBackground();
  await pressBackground();
  await pressBand(0.9995);
  await expect.poll(() => chip.getAttribute('aria-label')).toMatch(/^1:39\.9/);
  expect(await inside()).toBe(true);
  // The chip and the top bar show their clocks as reels, each turned to its digit by a transform
  // held on Blink's compositor: read back from the turns, they say what their names say.
  const shown = await page.evaluate(() =>
    ['.workspace__playhead-label', '.transport__clock'].map((selector) => {
      const clock = document.querySelector(selector)!;
      const glyphs = [...clock.children].filter((glyph) => !glyph.textContent!.startsWith(' /'));
      return {
        name: clock.getAttribute('aria-label')!.split(' ')[0],
        turned: glyphs
          .map((glyph) => {
            const reel = glyph.querySelector('.running-clock__reel');
            if (!reel) return glyph.textContent;
            const style = getComputedStyle(reel);
            const turn = -new DOMMatrix(style.transform).f / parseFloat(style.lineHeight);
            // Within a twentieth of a line (the line's height is read back rounded).
            return Math.abs(turn - Math.round(turn)) < 0.05 ? `${Math.round(turn)}` : `${turn}`;
          })
          .join(''),
        held: [...clock.querySelectorAll('.running-clock__reel')].every(
          (reel) => getComputedStyle(reel).animationName === 'hold-layer-transform',
        ),
      };
    }),
  );
  for (const clock of shown)
    expect(clock).toEqual({ name: clock.name, turned: clock.name, held: true });
  expect(shown[0]!.name).toMatch(/^1:39\.9\d$/);
  const base = await chip.evaluate((e) => getComputedStyle(e).backgroundColor);
  expect(base).toMatch(/^rgb\(/);
});

describe('planting and editing', () => {
  test('QuickNote: a band press plants a cue with a focused editor; typing, Shift+Enter, Enter', async () => {
    await pressBand(0.25);
    await expect.poll(() => status()).toBe('Cue planted at 0:25.00.');
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
    await expect(page.locator('.marker-callout__badge').count()).resolves.toBe(0);
    await page.keyboard.type('Wide shot');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('crowd');
    await expect(editor().inputValue()).resolves.toBe('Wide shot\ncrowd');
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Cue confirmed at 0:25.00.');
    await expect(editor().count()).resolves.toBe(0);
    await expect(page.locator('.marker-callout__preview').textContent()).resolves.toBe(
      'Wide shot\ncrowd',
    );
    await page.screenshot({ path: '/tmp/workspace-quicknote.png' });
  });

  test('Play mode: a draft with its badge is locked in by Enter; an empty draft is cleared', async () => {
    await page.getByRole('tab', { name: 'Play mode' }).click();
    await pressBand(0.5);
    await expect
      .poll(() => status())
      .toBe('Draft planted at 0:50.00. Type your note and press Enter to lock it in.');
    await expect(page.locator('.marker-callout__badge').textContent()).resolves.toBe(
      'Enter to lock',
    );
    // A fresh draft is as narrow as a card gets; its buttons stay inside the frame, not clipped.
    const frame = (await page.locator('.marker-callout__frame').boundingBox())!;
    for (const name of ['Choose note color', 'Collapse note', 'Delete note']) {
      const button = (await page.getByRole('button', { name }).boundingBox())!;
      expect(button.x + button.width).toBeLessThanOrEqual(frame.x + frame.width - 1);
    }
    await page.keyboard.type('Drone rise');
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Cue confirmed at 0:50.00.');
    await expect(page.locator('.marker-callout__badge').count()).resolves.toBe(0);

    await pressBackground(); // clears the selection
    await pressBand(0.1);
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Empty draft cleared.');
    await expect(cards().count()).resolves.toBe(1);
  });

  test('the background press closes the editor first, then clears the selection', async () => {
    await pressBand(0.3);
    await page.keyboard.type('Close-up');
    await pressBackground();
    await expect(editor().count()).resolves.toBe(0);
    await expect(cards().first().getAttribute('class')).resolves.toContain('is-selected');
    await pressBackground();
    await expect(cards().first().getAttribute('class')).resolves.not.toContain('is-selected');
    await expect(cards().count()).resolves.toBe(1);
    // Nothing selected now: a band press plants again.
    await pressBand(0.7);
    await expect(cards().count()).resolves.toBe(2);
  });

  test('the preview opens the editor on a click and on Enter, caret at the end', async () => {
    await plantNote(0.3, 'Pan left');
    await page.locator('.marker-callout__preview').click();
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
    await page.keyboard.type('!');
    await expect(editor().inputValue()).resolves.toBe('Pan left!');
    await page.keyboard.press('Enter');
    await page.locator('.marker-callout__preview').focus();
    await page.keyboard.press('Enter');
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
  });

  test('delete, collapse and expand from the card buttons', async () => {
    await plantNote(0.2, 'Silhouette at dusk');
    await plantNote(0.6, 'Cut');
    const first = cards().first();
    await first.getByRole('button', { name: 'Collapse note' }).click();
    await expect.poll(() => status()).toBe('Cue collapsed into compact view.');
    await expect(first.getAttribute('class')).resolves.toContain('is-collapsed');
    await expect(first.locator('.marker-callout__preview').textContent()).resolves.toBe('Sil...');
    await expect(cardBox(first)).resolves.toEqual(expect.arrayContaining([124, 68]));
    await expect(first.locator('.marker-callout__resize-handle').count()).resolves.toBe(0);

    // Even on the narrowest collapsed card the expand button lies inside the frame; colour and
    // delete, which would not fit beside it, wait for the expanded card.
    const second = cards().nth(1);
    await second.getByRole('button', { name: 'Collapse note' }).click();
    await expect(cardBox(second)).resolves.toEqual(expect.arrayContaining([96, 68]));
    for (const card of [first, second]) {
      const frame = (await card.locator('.marker-callout__frame').boundingBox())!;
      const expand = (await card.getByRole('button', { name: 'Expand note' }).boundingBox())!;
      expect(expand.x + expand.width).toBeLessThanOrEqual(frame.x + frame.width - 1);
      await expect(card.getByRole('button', { name: 'Delete note' }).isVisible()).resolves.toBe(
        false,
      );
      await expect(
        card.getByRole('button', { name: 'Choose note color' }).isVisible(),
      ).resolves.toBe(false);
    }
    await second.getByRole('button', { name: 'Expand note' }).click();
    await expect.poll(() => status()).toBe('Cue expanded.');
    await first.getByRole('button', { name: 'Expand note' }).click();
    await expect.poll(() => status()).toBe('Cue expanded.');
    await expect(first.locator('.marker-callout__preview').textContent()).resolves.toBe(
      'Silhouette at dusk',
    );
    await cards().nth(1).getByRole('button', { name: 'Delete note' }).click();
    await expect.poll(() => status()).toBe('Cue removed.');
    await expect(times()).resolves.toEqual(['0:20.00']);
  });

  test('the tone popover picks a tone and closes on a press outside the card', async () => {
    await plantNote(0.2, 'Neon');
    const card = cards().first();
    const before = await card.evaluate((e) =>
      (e as HTMLElement).style.getPropertyValue('--marker-tone-border'),
    );
    await card.getByRole('button', { name: 'Choose note color' }).click();
    const popover = page.getByRole('list', { name: 'Note colors' });
    await popover.waitFor();
    await expect(page.locator('.marker-callout__swatch').count()).resolves.toBe(9);
    await page.getByRole('button', { name: 'violet note border' }).click();
    await expect(popover.count()).resolves.toBe(0);
    const after = await card.evaluate((e) =>
      (e as HTMLElement).style.getPropertyValue('--marker-tone-border'),
    );
    expect(after).not.toBe(before);
    await card.getByRole('button', { name: 'Choose note color' }).click();
    await expect(
      page.locator('.marker-callout__swatch.is-active').getAttribute('aria-label'),
    ).resolves.toBe('violet note border');
    await pressBackground();
    await expect(popover.count()).resolves.toBe(0);
  });
});

describe('moving and resizing cards', () => {
  test('a dragged card stays 12 px from the sides and 18 px from the top and bottom', async () => {
    await plantNote(0.3, 'Move me');
    const card = cards().first();
    const [, , width = 0, height = 0] = await cardBox(card);
    const start = await cardBody(card);
    await drag(start, { x: start.x - 3000, y: start.y - 3000 });
    const g = await geometry();
    await expect.poll(() => cardBox(card)).toEqual([12, 18, width, height]);
    const again = await cardBody(card);
    await drag(again, { x: again.x + 5000, y: again.y + 5000 });
    const farCorner = [g.innerWidth - width - 12, g.innerHeight - height - 18, width, height];
    await settle();
    const box = await cardBox(card);
    farCorner.forEach((value, i) => expect(box[i]).toBeCloseTo(value, 2));
    // The stored position survives a redraw: the card stays where it was left.
    await pressBackground();
    await expect(cardBox(card)).resolves.toEqual(box);
  });

  test('resizing never goes below 176 × 104 and grows with the pointer', async () => {
    await plantNote(0.3, 'Resize me');
    const card = cards().first();
    const [left, top] = await cardBox(card);
    const handle = card.locator('.marker-callout__resize-handle');
    await drag(await center(handle), { x: 0, y: 0 });
    await expect.poll(async () => (await cardBox(card)).slice(2)).toEqual([176, 104]);
    // A card that grows towards the band is lifted to stay clear of it.
    const [shrunkLeft, shrunkTop] = await cardBox(card);
    expect(shrunkLeft).toBe(left);
    expect(shrunkTop).toBeLessThanOrEqual(top!);
    const from = await center(handle);
    await drag(from, { x: from.x + 120, y: from.y + 60 });
    const [, , width, height] = await cardBox(card);
    expect(width).toBeCloseTo(296, 0);
    expect(height).toBeCloseTo(164, 0);
    await page.screenshot({ path: '/tmp/workspace-resized.png' });
  });
});

describe('dragging cue dots', () => {
  const anchors = () => page.locator('.marker-anchor');

  test('dragging a dot past its neighbour re-times it and reorders the cues', async () => {
    await plantNote(0.2, 'First');
    await plantNote(0.4, 'Second');
    const from = await center(anchors().first());
    const to = await bandPoint(0.6);
    await drag(from, to, 30);
    await expect.poll(() => times()).toEqual(['0:40.00', expect.stringMatching(/^0:(59|60)\./)]);
    await expect(page.locator('.marker-callout__preview').allTextContents()).resolves.toEqual([
      'Second',
      'First',
    ]);
    await expect(anchors().nth(1).getAttribute('aria-label')).resolves.toMatch(
      /^Move cue near 0:(59|60)\./,
    );
    await expect(area().getAttribute('class')).resolves.toBe('workspace');
  });

  test('a dot dragged into the 18 px zone of another is blocked, and its release keeps the time', async () => {
    await plantNote(0.2, 'First');
    await plantNote(0.4, 'Second');
    const g = await geometry();
    const other = await center(anchors().nth(1));
    const from = await center(anchors().first());
    // Free up to 30 px short of the other dot, then on into its blocked zone (10 px away).
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(other.x - 30, from.y, { steps: 10 });
    await page.mouse.move(other.x - 10, from.y, { steps: 3 });
    await expect.poll(() => area().getAttribute('class')).toBe('workspace is-scrub-blocked');
    await expect(anchors().first().getAttribute('class')).resolves.toContain('is-blocked');
    await settle();
    const held = (await times())[0]!;
    await page.screenshot({ path: '/tmp/workspace-blocked.png' });
    await page.mouse.up();
    await expect.poll(() => area().getAttribute('class')).toBe('workspace');
    await settle();
    await expect(times()).resolves.toEqual([held, '0:40.00']);
    // The time held is the last free position: at least 18 px short of the other dot.
    const seconds = Number(held.split(':')[1]);
    expect(seconds).toBeGreaterThan(30);
    expect(((40 - seconds) / SONG_SECONDS) * g.width).toBeGreaterThanOrEqual(18);
  });
});
