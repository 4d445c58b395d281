import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

// Cue notes driven through the real work area and cards: planting in both modes, typing,
// confirming, the Play-mode reminder, background presses, the hold-Space jump and the nuke.

const app = useServedPage();
let page: Page;

beforeEach(async () => {
  page = await app.openPage();
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name: 'cues.wav',
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 20 }),
  });
  await expect.poll(() => status()).toMatch(/^Loaded cues\.wav\./);
  await waitForMeasuredDrawing(page);
});

afterEach(async () => {
  await page.close();
});

const status = () => page.locator('.top-bar__status-rail .status-rail__text').first().textContent();
const chip = () => page.locator('.status-chip-inline').textContent();
const cards = () => page.locator('.marker-callout');
const editor = () => page.locator('.marker-callout__editor');

/** Presses the waveform band at a fraction of its width. */
async function pressBand(fraction: number) {
  const box = await page.locator('.workspace__svg > rect').first().boundingBox();
  if (!box) throw new Error('the waveform band is not drawn');
  await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
}

async function setMode(label: 'QuickNote' | 'Play mode') {
  await page.locator('.top-bar .mode-switcher [role=tab]', { hasText: label }).click();
}

describe('QuickNote', () => {
  test('a tap plants a cue with its editor open; typing and Enter confirm it', async () => {
    await pressBand(0.25);
    await expect.poll(() => status()).toBe('Cue planted at 0:05.00.');
    await expect.poll(chip).toBe('1 cues');
    await expect.poll(() => editor().evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type('wide shot of the crowd');
    await expect(editor().inputValue()).resolves.toBe('wide shot of the crowd');
    // Space typed into the editor neither played nor paused.
    await expect(page.locator('.transport__play').textContent()).resolves.toBe('Play');
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Cue confirmed at 0:05.00.');
    await expect(editor().count()).resolves.toBe(0);
    await expect(page.locator('.transport__clock').getAttribute('aria-label')).resolves.toBe(
      '0:05.00 / 0:20.00',
    );
  });

  test('background presses: the first closes the editor, the second clears the selection', async () => {
    await pressBand(0.5);
    await editor().waitFor();
    await pressBand(0.8);
    await expect.poll(() => editor().count()).toBe(0);
    // The empty QuickNote cue stays, selected.
    await expect(chip()).resolves.toBe('1 cues');
    await expect(cards().first().getAttribute('class')).resolves.toContain('is-selected');
    await pressBand(0.8);
    await expect.poll(() => cards().first().getAttribute('class')).not.toContain('is-selected');
    await expect(chip()).resolves.toBe('1 cues');
    // Nothing selected any more: the next press plants.
    await pressBand(0.8);
    await expect.poll(chip).toBe('2 cues');
  });
});

describe('Play mode', () => {
  test('a draft must be locked in; presses while it exists reopen it', async () => {
    await setMode('Play mode');
    await pressBand(0.5);
    await expect
      .poll(() => status())
      .toBe('Draft planted at 0:10.00. Type your note and press Enter to lock it in.');
    await page.keyboard.type('drop');
    await pressBand(0.1);
    await pressBand(0.1);
    await expect.poll(() => editor().count()).toBe(0);
    await pressBand(0.2);
    await expect
      .poll(() => status())
      .toBe('Finish the current draft note and press Enter before planting another one.');
    await expect(chip()).resolves.toBe('1 cues');
    await expect(editor().inputValue()).resolves.toBe('drop');
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Cue confirmed at 0:10.00.');
  });

  test('Enter on an empty draft clears it; closing an empty draft removes it', async () => {
    await setMode('Play mode');
    await pressBand(0.3);
    await editor().waitFor();
    await page.keyboard.press('Enter');
    await expect.poll(() => status()).toBe('Empty draft cleared.');
    await expect(chip()).resolves.toBe('0 cues');
    await pressBand(0.3);
    await editor().waitFor();
    await page.keyboard.type('   ');
    await pressBand(0.6);
    await expect.poll(() => status()).toBe('Cue removed.');
    await expect(chip()).resolves.toBe('0 cues');
  });
});

describe('a note of several lines', () => {
  /** How far each part reaches past the card's frame, and whether the text scrolls inside. */
  const fit = (selector: string) =>
    page.locator('.marker-callout').evaluate((card, part) => {
      const frame = card.querySelector('.marker-callout__frame')!.getBoundingClientRect();
      const element = card.querySelector(part)!;
      const box = element.getBoundingClientRect();
      return {
        pastBottom: Math.max(0, Math.round(box.bottom - frame.bottom)),
        scrolls: element.scrollHeight > element.clientHeight + 1,
      };
    }, selector);

  test.each(['QuickNote', 'Play mode'] as const)(
    'in %s: the editor and its help line show whole, and the confirmed card every line',
    async (mode) => {
      await setMode(mode);
      await pressBand(0.3);
      await editor().waitFor();
      await page.keyboard.type('Chorus hits:');
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type('  slow-mo crowd');
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type('cut to black');
      expect(await fit('.marker-callout__editor')).toEqual({ pastBottom: 0, scrolls: false });
      expect(await fit('.marker-callout__meta')).toEqual({ pastBottom: 0, scrolls: false });

      await page.keyboard.press('Enter');
      await expect(editor().count()).resolves.toBe(0);
      expect(await fit('.marker-callout__preview')).toEqual({ pastBottom: 0, scrolls: false });
      await expect(page.locator('.marker-callout__preview').textContent()).resolves.toBe(
        'Chorus hits:\n  slow-mo crowd\ncut to black',
      );
    },
  );
});

test('holding Space and pressing the band jumps there and keeps playing after release', async () => {
  await page.keyboard.down('Space');
  await pressBand(0.5);
  await expect.poll(() => status()).toMatch(/^Previewing from 0:(09|10)\.\d\d\. Release Space/);
  await page.keyboard.up('Space');
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');
  await page.waitForTimeout(300);
  await expect(page.locator('.transport__play').textContent()).resolves.toBe('Pause');
  await expect(chip()).resolves.toBe('0 cues');
  await page.keyboard.press('Space');
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Play');
});

test('the nuke removes every cue and leaves the song playing', async () => {
  await pressBand(0.2);
  await page.keyboard.type('one');
  await page.keyboard.press('Enter');
  await pressBand(0.6);
  await page.keyboard.press('Enter');
  await pressBand(0.7);
  await expect.poll(chip).toBe('2 cues');
  await page.locator('.transport__play').click();
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');
  await page.locator('.danger-button--toolbar').click();
  await page.locator('.confirm-modal .danger-button').click();
  await expect(page.locator('.app-shell').getAttribute('class')).resolves.toContain(
    'app-shell--nuking',
  );
  await expect
    .poll(() => status())
    .toBe('Notes nuked. Audio left intact and ready to keep playing.');
  await expect(chip()).resolves.toBe('0 cues');
  await expect.poll(() => page.locator('.app-shell').getAttribute('class')).not.toContain('nuking');
  await expect(page.locator('.transport__play').textContent()).resolves.toBe('Pause');
  await expect(page.locator('.danger-button--toolbar').isDisabled()).resolves.toBe(true);
});

test('dragging a dot previews from the new time and parks the song there on release', async () => {
  await pressBand(0.2);
  await page.keyboard.type('verse');
  await page.keyboard.press('Enter');
  await pressBand(0.9);
  await pressBand(0.9);
  const dot = page.locator('.workspace [aria-label^="Move cue near"]').first();
  const dotBox = await dot.boundingBox();
  const band = await page.locator('.workspace__svg > rect').first().boundingBox();
  if (!dotBox || !band) throw new Error('the cue dot is not drawn');
  const y = dotBox.y + dotBox.height / 2;
  await page.mouse.move(dotBox.x + dotBox.width / 2, y);
  await page.mouse.down();
  await page.mouse.move(band.x + band.width * 0.5, y, { steps: 6 });
  await expect
    .poll(() => status())
    .toMatch(/^Scrubbing cue from 0:0[45]\.\d\d\. Let go to stop audio\.$/);
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');
  await page.mouse.up();
  await expect.poll(() => status()).toMatch(/^Cue moved to 0:(09|10)\.\d\d\. Audio stopped\.$/);
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Play');
  const moved = (await status())!.match(/(\d:\d\d\.\d\d)/)![1];
  await expect(page.locator('.transport__clock').getAttribute('aria-label')).resolves.toBe(
    `${moved} / 0:20.00`,
  );
  await expect(page.locator('.marker-callout__time').first().textContent()).resolves.toBe(moved);
});
