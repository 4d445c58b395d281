import { afterEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openWithDraft, type SeedNote } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

// The Notes list in a real page: L and the "List" control, selecting, editing in place,
// deleting and undoing from the list, and where the list lies at the default and the minimum
// window sizes.

const app = useServedPage();
let page: Page;

afterEach(async () => {
  await page.close();
});

const NOTES: SeedNote[] = [
  { time: 3, note: 'Wide shot of the rooftop', tone: 'sky' },
  { time: 8, note: 'Close on the singer' },
  { time: 12.5, note: 'Drone rise over the city at dusk, hold on the skyline', tone: 'sun' },
  { time: 17, note: 'Cut to crowd' },
  { time: 21, note: 'Hands on the keys', tone: 'rose' },
];

async function open(viewport = { width: 1600, height: 960 }) {
  page = await app.newPage({ viewport });
  await openWithDraft(page, app.url, { fileName: 'list.wav', seconds: 30 }, NOTES);
  await waitForMeasuredDrawing(page);
}

const panel = () => page.locator('.notes-panel');

/**
 * L, then until the work area has made room for the list (a frame after the list shows) and its
 * band is drawn at the area's new width.
 */
async function openList() {
  await page.keyboard.press('l');
  await page.locator('.notes-board.is-list-open:not(.is-list-arriving)').waitFor();
  await page.waitForFunction(() => {
    const area = document.querySelector('.workspace')!;
    const band = document.querySelector('.workspace__svg > rect')!;
    return Math.abs(band.getBoundingClientRect().width - area.clientWidth) < 1;
  });
}
const rows = () => page.locator('.notes-panel__row');
const row = (time: string) => rows().filter({ hasText: time });
const rowEditor = () => page.locator('.notes-panel__editor');
const status = () => page.locator('.top-bar__status-rail .status-rail__text').first().textContent();
const clock = () => page.locator('.transport__clock').getAttribute('aria-label');
const selectedRowTime = () =>
  page.locator('.notes-panel__row.is-selected .notes-panel__time').textContent();
const selectedCardTime = () =>
  page.locator('.marker-callout.is-selected .marker-callout__time').textContent();
const rowTexts = () =>
  page.locator('.notes-panel__text').evaluateAll((els) => els.map((el) => el.textContent));

async function box(selector: string) {
  const found = await page.locator(selector).first().boundingBox();
  if (!found) throw new Error(`${selector} is not on screen`);
  return found;
}

describe('the list at the default window size', () => {
  test('L opens it beside the board; select, edit in place, delete and undo', async () => {
    await open();
    await expect(panel().count()).resolves.toBe(0);
    await openList();
    await expect(page.locator('.notes-panel__title').textContent()).resolves.toBe('Notes');
    await expect(rowTexts()).resolves.toEqual(NOTES.map((n) => n.note));

    // The list and the whole work area are on screen side by side.
    const list = await box('.notes-panel');
    const area = await box('.workspace');
    expect(list.x).toBeGreaterThanOrEqual(area.x + area.width);
    expect(list.x + list.width).toBeLessThanOrEqual(1600);
    expect(area.x).toBeGreaterThanOrEqual(0);
    expect(list.y + list.height).toBeLessThanOrEqual(960);

    // A click selects the cue, on the board too, and moves the playhead there.
    await row('0:12.50').click();
    await expect.poll(selectedRowTime).toBe('0:12.50');
    await expect.poll(selectedCardTime).toBe('0:12.50');
    await expect.poll(clock).toMatch(/^0:12\.50 \//);

    // The arrows walk the rows, moving the playhead with them.
    await page.keyboard.press('ArrowDown');
    await expect.poll(selectedRowTime).toBe('0:17.00');
    await expect.poll(clock).toMatch(/^0:17\.00 \//);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await expect.poll(selectedRowTime).toBe('0:08.00');

    // Enter edits in place; the card shows the text but opens no editor of its own.
    await page.keyboard.press('Enter');
    await rowEditor().waitFor();
    await expect(page.locator('.marker-callout__editor').count()).resolves.toBe(0);
    await expect(rowEditor().evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    await page.keyboard.type(', slow push in');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('neon rain');
    await expect(rowEditor().inputValue()).resolves.toBe(
      'Close on the singer, slow push in\nneon rain',
    );
    await expect
      .poll(() =>
        page.locator('.marker-callout.is-selected .marker-callout__preview').textContent(),
      )
      .toBe('Close on the singer, slow push in\nneon rain');
    await page.keyboard.press('Enter');
    await expect.poll(() => rowEditor().count()).toBe(0);
    await expect(status()).resolves.toBe('Cue confirmed at 0:08.00.');
    await expect(row('0:08.00').locator('.notes-panel__text').textContent()).resolves.toBe(
      'Close on the singer, slow push in\nneon rain',
    );

    // A double-click edits too; Escape closes the editor and keeps what was typed.
    await row('0:21.00').dblclick();
    await rowEditor().waitFor();
    await page.keyboard.type(' (macro)');
    await page.keyboard.press('Escape');
    await expect.poll(() => rowEditor().count()).toBe(0);
    await expect(row('0:21.00').locator('.notes-panel__text').textContent()).resolves.toBe(
      'Hands on the keys (macro)',
    );
    await expect.poll(selectedCardTime).toBe('0:21.00');

    // Delete removes the selected cue from the list and the board; Ctrl+Z brings it back.
    await page.keyboard.press('Delete');
    await expect.poll(() => rows().count()).toBe(4);
    await expect(status()).resolves.toBe('Cue removed.');
    await expect(
      page.locator('.marker-callout__time', { hasText: '0:21.00' }).count(),
    ).resolves.toBe(0);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rows().count()).toBe(5);
    await expect(row('0:21.00').locator('.notes-panel__text').textContent()).resolves.toBe(
      'Hands on the keys (macro)',
    );

    // "List" in the top bar hides it, and it stays as left across a restart.
    await page.locator('.top-bar__list-toggle').click();
    await expect.poll(() => panel().count()).toBe(0);
    await page.keyboard.press('l');
    await panel().waitFor();
    await page.reload();
    await panel().waitFor();
    await expect(page.locator('.top-bar__list-toggle').getAttribute('aria-pressed')).resolves.toBe(
      'true',
    );
  });

  test('while playing, the cue the playhead has passed last is marked', async () => {
    await open();
    await openList();
    const current = () =>
      page.locator('.notes-panel__row.is-current .notes-panel__time').allTextContents();
    await expect(current()).resolves.toEqual([]);
    // Hold Space and tap the band at 7.5 s: the song plays from there.
    const band = await box('.workspace__svg > rect');
    await page.keyboard.down('Space');
    await page.mouse.click(band.x + band.width * 0.25, band.y + band.height / 2);
    await page.keyboard.up('Space');
    await expect.poll(current).toEqual(['0:03.00']);
    await expect.poll(current, { timeout: 5_000 }).toEqual(['0:08.00']);
    await expect(page.locator('.transport__play').textContent()).resolves.toBe('Pause');
    await page.keyboard.press('Space');
  });
});

describe('the list at the minimum window size', () => {
  test('lies over the lower lanes, never the band, and L toggles it', async () => {
    await open({ width: 1180, height: 720 });
    const widthBefore = (await box('.workspace')).width;
    await openList();
    const list = await box('.notes-panel');
    const area = await box('.workspace');
    const band = await box('.workspace__svg > rect');
    // The work area keeps its width; the list lies inside it, below the band.
    expect(area.width).toBe(widthBefore);
    expect(list.y).toBeGreaterThanOrEqual(band.y + band.height);
    expect(list.y + list.height).toBeLessThanOrEqual(area.y + area.height);
    expect(list.x + list.width).toBeLessThanOrEqual(area.x + area.width);
    await expect(rows().count()).resolves.toBeGreaterThan(0);
    await page.keyboard.press('l');
    await expect.poll(() => panel().count()).toBe(0);
  });
});
