import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { readOpenBoard } from '../support/storedBoard';

const app = useServedPage();

const queue = (page: Page) => page.locator('.lyric-queue');
const nextLine = (page: Page) => page.locator('.lyric-queue__line').textContent();
const notes = (page: Page) =>
  page.locator('.marker-callout__preview').evaluateAll((all) => all.map((el) => el.textContent));

test('pasted lyric lines are tapped onto the playing song with M, undone back into the queue, and kept with the board', async () => {
  const page = await app.newPage();
  // A song long enough to keep playing while the three lines are tapped on a loaded machine.
  await openWithDraft(page, app.url, { fileName: 'lyrics.wav', seconds: 60 }, []);
  await page.locator('.top-bar').waitFor();

  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: /Paste lyrics/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Paste lyrics' });
  await dialog
    .getByRole('textbox')
    .fill('Neon on the wet road\n\n  We drive until the morning  \r\nAnd never look back\n');
  await dialog.getByRole('button', { name: 'Add 3 lines' }).click();
  await dialog.waitFor({ state: 'detached' });
  expect(await nextLine(page)).toBe('Neon on the wet road');
  expect(await queue(page).locator('.lyric-queue__count').textContent()).toBe('3 lines');
  await page.screenshot({ path: '/tmp/shotmark-lyric-queue.png' });

  await page.locator('.transport__play').click();
  await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');
  for (let line = 0; line < 3; line += 1) {
    await page.waitForTimeout(400);
    await page.keyboard.press('m');
  }
  await expect
    .poll(() => notes(page))
    .toEqual(['Neon on the wet road', 'We drive until the morning', 'And never look back']);
  expect(await queue(page).count()).toBe(0);

  // Undo takes the last cue back and puts its line at the head of the queue again.
  await page.locator('.transport__play').click();
  await page.keyboard.press('Control+z');
  await expect.poll(() => nextLine(page)).toBe('And never look back');
  expect(await notes(page)).toEqual(['Neon on the wet road', 'We drive until the morning']);

  // The waiting line is saved with the board and comes back with it.
  await expect
    .poll(async () => (await readOpenBoard(page))?.markers.length, { timeout: 10_000 })
    .toBe(2);
  await page.reload();
  await expect.poll(() => nextLine(page), { timeout: 15_000 }).toBe('And never look back');
  await page.close();
}, 60_000);
