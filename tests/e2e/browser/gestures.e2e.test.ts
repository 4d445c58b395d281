import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

/**
 * The board behaves as a desktop app's: a card is dragged by any part of its body, its note text
 * included, and neither a drag nor Ctrl+A selects the page as text; text fields keep their own
 * selection.
 */

const app = useServedPage();
let page: Page;

const NOTE = 'Slow push on the singer';
const OTHER = 'Crowd wide';

beforeEach(async () => {
  page = await app.newPage();
  await openWithDraft(page, app.url, { fileName: 'song.wav', seconds: 60 }, [
    { time: 15, note: NOTE },
    { time: 45, note: OTHER },
  ]);
  await waitForMeasuredDrawing(page);
  await card(NOTE).waitFor();
});

afterEach(async () => {
  await page.close();
});

/** The card that shows this note, wherever the layout put it. */
const card = (note: string) =>
  page.locator('.marker-callout').filter({
    has: page.locator('.marker-callout__preview', { hasText: note }),
  });
const editor = () => page.locator('.marker-callout__editor');

/** What the page holds as its text selection: none, or the selected text and its extent. */
const pageSelection = () =>
  page.evaluate(() => {
    const selection = window.getSelection();
    return {
      text: selection?.toString() ?? '',
      collapsed: selection === null || selection.rangeCount === 0 || selection.isCollapsed,
    };
  });
const NO_SELECTION = { text: '', collapsed: true };

async function center(locator: Locator) {
  const box = (await locator.boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function drag(from: { x: number; y: number }, dx: number, dy: number) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx, from.y + dy, { steps: 12 });
  await page.mouse.up();
}

/** A point of the work area above the lanes, where a press lands on the background. */
async function background() {
  const box = (await page.locator('.workspace').boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + 30 };
}

describe('dragging a card by its body', () => {
  test('a drag that begins on the note text moves the card by the travel, and selects no text', async () => {
    const target = card(NOTE);
    const before = (await target.boundingBox())!;
    await drag(await center(target.locator('.marker-callout__preview')), 70, 0);
    await expect
      .poll(async () => (await target.boundingBox())!.x - before.x, { timeout: 2000 })
      .toBeCloseTo(70, 0);
    expect((await target.boundingBox())!.y).toBeCloseTo(before.y, 0);
    expect(await target.getAttribute('class')).toContain('is-selected');
    // A drag is not a click: no editor opens.
    expect(await editor().count()).toBe(0);
    expect(await pageSelection()).toEqual(NO_SELECTION);

    // A drag from the card's header, and one across the board from its background, select no
    // text either.
    const header = (await target.locator('.marker-callout__header').boundingBox())!;
    await drag({ x: header.x + header.width / 2, y: header.y + header.height / 2 }, -30, 0);
    await expect.poll(async () => (await target.boundingBox())!.x - before.x).toBeCloseTo(40, 0);
    const from = await background();
    const box = (await page.locator('.workspace').boundingBox())!;
    await drag({ x: box.x + 8, y: from.y }, box.width - 16, box.height - 60);
    expect(await pageSelection()).toEqual(NO_SELECTION);
    // Nor does one from the top bar's status down across the board.
    const rail = await center(page.locator('.status-rail__text').first());
    await drag(rail, 300, 400);
    expect(await pageSelection()).toEqual(NO_SELECTION);
  });

  test('a click on the note text still opens its editor', async () => {
    await card(NOTE).locator('.marker-callout__preview').click();
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
    expect(await editor().inputValue()).toBe(NOTE);
  });
});

describe('select all', () => {
  test('Ctrl+A and the Edit menu’s select-all select nothing on the board', async () => {
    const from = await background();
    await page.mouse.click(from.x, from.y);
    await page.keyboard.press('Control+A');
    expect(await pageSelection()).toEqual(NO_SELECTION);
    // With a card's note focused (a button, not a text field) too.
    await card(OTHER).locator('.marker-callout__preview').focus();
    await page.keyboard.press('Control+A');
    expect(await pageSelection()).toEqual(NO_SELECTION);
    // The desktop app's menu runs the engine's own select-all, which no key handler sees.
    await page.evaluate(() => document.execCommand('selectAll'));
    expect(await pageSelection()).toEqual(NO_SELECTION);
  });

  test('Ctrl+A in a card’s editor selects the whole note', async () => {
    await card(NOTE).locator('.marker-callout__preview').click();
    await expect(editor().evaluate((e) => e === document.activeElement)).resolves.toBe(true);
    await page.keyboard.press('Control+A');
    const selected = () =>
      editor().evaluate((e: HTMLTextAreaElement) => [e.selectionStart, e.selectionEnd]);
    expect(await selected()).toEqual([0, NOTE.length]);
    // Typing replaces the selected note, as in any text field.
    await page.keyboard.type('Close-up');
    expect(await editor().inputValue()).toBe('Close-up');
  });
});
