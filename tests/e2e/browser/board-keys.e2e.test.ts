import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

// The board's keys and its undo history in a real page: M while the song plays, walking the
// cues with the arrows, Enter, Delete and Escape, and undo and redo of each kind of step.

const app = useServedPage();
let page: Page;

beforeEach(async () => {
  page = await app.openPage();
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name: 'keys.wav',
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 30 }),
  });
  await expect.poll(() => status()).toMatch(/^Loaded keys\.wav\./);
  await waitForMeasuredDrawing(page);
});

afterEach(async () => {
  await page.close();
});

const status = () => page.locator('.top-bar__status-rail .status-rail__text').first().textContent();
const cards = () => page.locator('.marker-callout');
const editor = () => page.locator('.marker-callout__editor');
/** The cues' times in time order, from their dots (a cue without room for a card has its dot). */
const cueTimes = () =>
  page
    .locator('.marker-anchor')
    .evaluateAll((els) =>
      els.map((el) => el.getAttribute('aria-label')!.replace('Move cue near ', '')),
    );
/** The number of cues on the board: each has its connector and dot drawn. */
const cueCount = () =>
  page.locator('.workspace__connectors').evaluate((el) => Number(el.getAttribute('data-cues')));
const selectedTime = () =>
  page.locator('.marker-callout.is-selected .marker-callout__time').textContent();

async function pressBand(fraction: number) {
  const box = await page.locator('.workspace__svg > rect').first().boundingBox();
  if (!box) throw new Error('the waveform band is not drawn');
  await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
}

/** Plants confirmed cues at the given fractions of the song with pointer, typing and Enter. */
async function plantNotes(fractions: number[]) {
  for (const [i, fraction] of fractions.entries()) {
    await pressBand(fraction);
    await editor().waitFor();
    await page.keyboard.type(`note ${i + 1}`);
    await page.keyboard.press('Enter');
    await expect.poll(() => editor().count()).toBe(0);
    // Escape clears the selection, so the next press in the band plants again.
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.marker-callout.is-selected').count()).toBe(0);
  }
}

describe('M during playback', () => {
  test('ten presses give ten confirmed cues at the times heard, without pausing', async () => {
    // The player's own time at each press, read by a listener that runs before the board's.
    await page.evaluate(() => {
      const heard: number[] = [];
      (window as unknown as { heard: number[] }).heard = heard;
      window.addEventListener(
        'keydown',
        (event) => {
          if (event.key === 'm') heard.push(document.querySelector('audio')!.currentTime);
        },
        { capture: true },
      );
    });
    await page.keyboard.press('Space');
    await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');
    for (let i = 0; i < 10; i += 1) {
      await page.waitForTimeout(250);
      await page.keyboard.press('m');
    }
    await expect.poll(cueCount).toBe(10);
    await expect(page.locator('.transport__play').textContent()).resolves.toBe('Pause');
    await expect(editor().count()).resolves.toBe(0);
    const heard = await page.evaluate(() => (window as unknown as { heard: number[] }).heard);
    expect(heard).toHaveLength(10);
    // Each cue's time is the player's time at the press, well within one frame (1/60 s).
    const times = await cueTimes();
    for (const [i, time] of heard.entries()) {
      const [m, s] = times[i]!.split(':') as [string, string];
      const shown = Number(m) * 60 + Number(s);
      expect(Math.abs(shown - time)).toBeLessThan(1 / 60 + 0.01);
    }
    expect(await status()).toMatch(/^Cue planted at \d:\d\d\.\d\d\.$/);
  });

  test('M typed inside a note stays a letter', async () => {
    await pressBand(0.5);
    await editor().waitFor();
    await page.keyboard.type('Mmm');
    await expect(editor().inputValue()).resolves.toBe('Mmm');
    await expect(cards().count()).resolves.toBe(1);
  });
});

describe('arrows, Enter, Delete and Escape', () => {
  test('walk, edit, close and delete cues from the keyboard', async () => {
    await plantNotes([0.2, 0.5, 0.8]);
    const [first, second, third] = (await cueTimes()) as [string, string, string];
    await expect.poll(() => page.locator('.marker-callout.is-selected').count()).toBe(0);
    // The playhead stands at the last cue planted: a cue at the playhead is neither before nor after.
    await page.keyboard.press('ArrowRight');
    await expect(page.locator('.marker-callout.is-selected').count()).resolves.toBe(0);
    await page.keyboard.press('ArrowLeft');
    await expect.poll(selectedTime).toBe(second);
    await page.keyboard.press('ArrowLeft');
    await expect.poll(selectedTime).toBe(first);
    await expect(page.locator('.transport__clock').getAttribute('aria-label')).resolves.toMatch(
      new RegExp(`^${first}`),
    );
    await page.keyboard.press('ArrowLeft'); // the first cue: stays
    await page.keyboard.press('ArrowRight');
    await expect.poll(selectedTime).toBe(second);
    await page.keyboard.press('ArrowLeft');
    await expect.poll(selectedTime).toBe(first);
    await page.keyboard.press('Enter');
    await expect.poll(() => editor().evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.press('Escape');
    await expect.poll(() => editor().count()).toBe(0);
    await expect(selectedTime()).resolves.toBe(first);

    await page.keyboard.press('Delete');
    await expect.poll(cueTimes).toEqual([second, third]);
    await page.keyboard.press('Escape');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Backspace');
    await expect.poll(() => cards().count()).toBe(1);
  });
});

describe('undo and redo', () => {
  const undo = () => page.keyboard.press('Control+z');
  const redo = () => page.keyboard.press('Control+Shift+Z');

  test('planting, typing, tone, collapse and delete each undo and redo as one step', async () => {
    await pressBand(0.5);
    await editor().waitFor();
    await page.keyboard.type('a long run of typing');
    await page.keyboard.press('Enter');
    await page.locator('.marker-callout__tone-button').click();
    await page.locator('.marker-callout__swatch').nth(3).click();
    await page.locator('.marker-callout__collapse').click();
    await expect.poll(() => page.locator('.marker-callout.is-collapsed').count()).toBe(1);
    await page.keyboard.press('Delete');
    await expect.poll(() => cards().count()).toBe(0);

    await undo();
    await expect.poll(() => cards().count()).toBe(1);
    await expect.poll(() => status()).toBe('Undid delete of the cue at 0:15.00.');
    await undo();
    await expect.poll(() => page.locator('.marker-callout.is-collapsed').count()).toBe(0);
    await expect.poll(() => status()).toBe('Undid collapse of the cue at 0:15.00.');
    await undo();
    await expect.poll(() => status()).toBe('Undid colour change of the cue at 0:15.00.');
    await undo();
    await expect
      .poll(() => page.locator('.marker-callout__preview').textContent())
      .not.toBe('a long run of typing');
    await expect.poll(() => status()).toBe('Undid note edit of the cue at 0:15.00.');
    await undo();
    await expect.poll(() => cards().count()).toBe(0);
    await expect.poll(() => status()).toBe('Undid planting of the cue at 0:15.00.');
    await undo(); // nothing left: no change, no error
    await expect(page.locator('.error-banner').count()).resolves.toBe(0);

    for (let i = 0; i < 4; i += 1) await redo();
    await page.keyboard.press('Control+y');
    await expect.poll(() => cards().count()).toBe(0);
    await expect.poll(() => status()).toBe('Redid delete of the cue at 0:15.00.');
  });

  test('a card move, a dot re-time and the nuke undo as one step each', async () => {
    await plantNotes([0.2, 0.6]);
    const planted = await cueTimes();
    // The card's own edge, away from its buttons, text and resize handle, moves it.
    const box = (await page.locator('.marker-callout').first().boundingBox())!;
    const grab = { x: box.x + box.width / 2, y: box.y + 3 };
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    for (let i = 1; i <= 5; i += 1) await page.mouse.move(grab.x + i * 15, grab.y + i * 12);
    await page.mouse.up();
    const moved = (await page.locator('.marker-callout').first().boundingBox())!;

    const dot = (await page.locator('.marker-anchor').nth(1).boundingBox())!;
    await page.mouse.move(dot.x + dot.width / 2, dot.y + dot.height / 2);
    await page.mouse.down();
    for (let i = 1; i <= 5; i += 1)
      await page.mouse.move(dot.x + dot.width / 2 + i * 20, dot.y + dot.height / 2);
    await page.mouse.up();
    await expect.poll(cueTimes).not.toEqual(planted);

    await page.locator('.danger-button--toolbar').click();
    await page.locator('.confirm-modal .danger-button').click();
    await expect.poll(() => cards().count()).toBe(0);
    // Keys wait until the nuke's animation is over.
    await expect.poll(() => page.locator('.app-shell--nuking').count()).toBe(0);

    await page.keyboard.press('Control+z');
    await expect.poll(() => cards().count()).toBe(2);
    await expect.poll(() => status()).toBe('Undid clearing of 2 cue notes.');
    await page.keyboard.press('Control+z');
    await expect.poll(cueTimes).toEqual(planted);
    await expect.poll(() => status()).toMatch(/^Undid re-time of the cue at /);
    await page.keyboard.press('Control+z');
    await expect.poll(() => status()).toBe(`Undid move of the cue at ${planted[0]}.`);
    const back = (await page.locator('.marker-callout').first().boundingBox())!;
    expect(back.x).not.toBe(moved.x);
  });
});
