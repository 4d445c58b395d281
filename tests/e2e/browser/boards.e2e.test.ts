import { mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { hostileBoardFiles } from '../../../ui/boards/testing/hostileBoardFiles';
import { makeWav } from '../support/audio';
import { useServedPage } from '../support/pageFixture';
import { readStoredKeys } from '../support/storedBoard';

const app = useServedPage();
const scratch = mkdtempSync(join(tmpdir(), 'shotmark-boards-'));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const songName = (page: Page) => page.locator('.transport__meta strong').textContent();
const cueCount = (page: Page) => page.locator('.status-chip-inline').textContent();
const banner = (page: Page) => page.locator('.error-banner').textContent();
const rows = (page: Page) => page.locator('.board-list__open');

async function chooseSong(page: Page, name: string, frequency: number): Promise<void> {
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name,
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 6, frequency }),
  });
  await expect.poll(() => songName(page)).toBe(name);
}

/** Plants a cue at a fraction of the band and types its note (QuickNote opens the editor). */
async function plant(page: Page, fraction: number, text: string): Promise<void> {
  const before = await page.locator('.marker-callout').count();
  for (let attempt = 0; attempt < 8; attempt += 1) {
    const box = (await page.locator('.workspace').boundingBox())!;
    await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
    await page.waitForTimeout(200);
    if ((await page.locator('.marker-callout').count()) > before) break;
  }
  const editor = page.locator('.marker-callout__editor');
  await editor.pressSequentially(text);
  await editor.press('Enter');
}

/** Every note as the cards show it: time, text and tone. */
function cards(page: Page): Promise<string[]> {
  return page.locator('.marker-callout').evaluateAll((all) =>
    all.map((card) => {
      const el = card as HTMLElement;
      const time = el.querySelector('.marker-callout__time')?.textContent ?? '';
      const text = el.querySelector('.marker-callout__preview')?.textContent ?? '';
      return `${time} ${text} ${el.style.getPropertyValue('--marker-tone-border')}`;
    }),
  );
}

async function showBoards(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Boards' }).click();
  await page.locator('.board-list').waitFor();
}

describe('the board library', () => {
  test('two songs keep their boards; switching between them loses nothing', async () => {
    const page = await app.openPage();
    await chooseSong(page, 'night-drive.wav', 220);
    await plant(page, 0.3, 'wide shot');
    await plant(page, 0.6, 'close-up');
    await page.locator('.marker-callout').first().locator('.marker-callout__tone-button').click();
    await page.locator('.marker-callout__swatch[aria-label="sky note border"]').click();
    const first = await cards(page);

    // Another song: a new board, without a question; the first stays in the library.
    await chooseSong(page, 'b-side.wav', 330);
    expect(await page.locator('[role="dialog"]').count()).toBe(0);
    expect(await cueCount(page)).toBe('0 cues');
    await plant(page, 0.5, 'b note');

    await showBoards(page);
    // Rows are drawn once they are on screen (the list lays out only what is in view).
    await expect
      .poll(() => rows(page).allInnerTexts())
      .toEqual([
        expect.stringMatching(/^b-side\n0:06\.00 · 1 note · Edited just now$/),
        expect.stringMatching(/^night-drive\n0:06\.00 · 2 notes · Edited just now$/),
      ]);
    await page.screenshot({ path: '/tmp/shotmark-board-list.png' });

    // Enter on a focused row opens it, as a click does.
    await rows(page).nth(0).focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(() => songName(page)).toBe('night-drive.wav');
    await expect.poll(() => cards(page)).toEqual(first);
    // Its undo history is its own: nothing of the other board's work to undo here.
    await page.keyboard.press('Control+z');
    expect(await cueCount(page)).toBe('2 cues');

    // Choosing the first song's audio again (under another name) opens its board.
    await showBoards(page);
    await rows(page).filter({ hasText: 'b-side' }).click();
    await expect.poll(() => cueCount(page)).toBe('1 cues');
    await page.locator('.app-shell input[type=file]').setInputFiles({
      name: 'night-drive (copy).wav',
      mimeType: 'audio/wav',
      buffer: makeWav({ seconds: 6, frequency: 220 }),
    });
    await expect.poll(() => songName(page)).toBe('night-drive.wav');
    await expect.poll(() => cards(page)).toEqual(first);
    await page.close();
  });

  test('rename, duplicate and delete: the song goes with the last board that needs it', async () => {
    const page = await app.openPage();
    await chooseSong(page, 'demo.wav', 262);
    await plant(page, 0.4, 'keep me');
    await showBoards(page);

    await page.getByRole('button', { name: 'Rename demo' }).click();
    const title = page.getByRole('textbox', { name: 'New title for demo' });
    await title.fill('Demo, second mix');
    await title.press('Enter');
    await expect
      .poll(() => rows(page).allInnerTexts())
      .toEqual([expect.stringMatching(/^Demo, second mix\n/)]);

    await page.getByRole('button', { name: 'Duplicate Demo, second mix' }).click();
    await expect.poll(() => rows(page).count()).toBe(2);
    expect(await page.locator('.board-list__title').allTextContents()).toContain(
      'Demo, second mix copy',
    );
    const songs = async () =>
      (await readStoredKeys(page)).filter(([key]) => key.startsWith('song-v1-')).length;
    expect(await songs()).toBe(1);

    // The dialog keeps the board on Escape, the backdrop and "Keep board".
    const remove = page.getByRole('button', { name: 'Delete Demo, second mix copy' });
    const dialog = page.getByRole('dialog', { name: 'Delete this board?' });
    await remove.click();
    expect(await dialog.locator('.confirm-modal__copy').textContent()).toBe(
      'Demo, second mix copy and its 1 note will be gone from this computer. Save it as a file first to keep a copy.',
    );
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await remove.click();
    await dialog.getByRole('button', { name: 'Keep board' }).click();
    expect(await rows(page).count()).toBe(2);

    await remove.click();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => rows(page).count()).toBe(1);
    expect(await songs()).toBe(1);

    await page.getByRole('button', { name: 'Delete Demo, second mix' }).click();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => page.locator('.board-list').count()).toBe(0);
    expect(await songs()).toBe(0);
    await page.close();
  });
});

describe('board files', () => {
  test('saved, then opened in a fresh profile, give the same board without a decode', async () => {
    const page = await app.openPage({ acceptDownloads: true });
    await chooseSong(page, 'Night Drive.wav', 220);
    await plant(page, 0.25, 'wide = city; 🎬');
    await plant(page, 0.7, 'close-up');
    await page.locator('.marker-callout').first().locator('.marker-callout__tone-button').click();
    await page.locator('.marker-callout__swatch[aria-label="violet note border"]').click();
    const saved = await cards(page);
    // The song's fine peaks (worked out in the background after the load) go into the file too.
    await page.waitForTimeout(1000);

    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'More' }).click();
    await page.getByRole('menuitem', { name: /Save board as/ }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe('Night Drive.shotmark');
    const path = join(scratch, 'Night Drive.shotmark');
    await file.saveAs(path);
    const songBytes = makeWav({ seconds: 6, frequency: 220 });
    await page.close();

    const fresh = await app.newPage();
    await fresh.addInitScript(() => {
      const counter = window as unknown as { __decodes: number };
      counter.__decodes = 0;
      const decode = BaseAudioContext.prototype.decodeAudioData;
      BaseAudioContext.prototype.decodeAudioData = function (
        this: BaseAudioContext,
        ...args: Parameters<typeof decode>
      ) {
        counter.__decodes += 1;
        return decode.apply(this, args);
      };
    });
    await fresh.goto(app.url);
    await fresh.locator('.app-shell input[type=file]').setInputFiles(path);
    await expect.poll(() => songName(fresh)).toBe('Night Drive.wav');
    await expect.poll(() => cards(fresh)).toEqual(saved);
    // Longer than the background decode of a board stored without its fine peaks waits.
    await fresh.waitForTimeout(3500);
    expect(await fresh.evaluate(() => (window as unknown as { __decodes: number }).__decodes)).toBe(
      0,
    );
    // The song's bytes come back byte for byte, stored in the fresh profile's library.
    const stored = await fresh.evaluate(
      () =>
        new Promise<number[]>((resolve, reject) => {
          const open = indexedDB.open('shotmark-db', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const store = open.result.transaction('sessions').objectStore('sessions');
            const songs = store.getAll(IDBKeyRange.bound('song-v1-', 'song-v1-\uffff'));
            songs.onsuccess = async () => {
              open.result.close();
              const [song] = songs.result as { audioBlob: Blob }[];
              resolve(song ? Array.from(new Uint8Array(await song.audioBlob.arrayBuffer())) : []);
            };
          };
        }),
    );
    expect(Buffer.from(stored).equals(songBytes)).toBe(true);

    // The same file again: the library has that board, so the user chooses.
    await showBoards(fresh);
    await fresh.locator('.app-shell input[type=file]').setInputFiles(path);
    const question = fresh.getByRole('dialog', { name: 'This board is in your library' });
    await question.getByRole('button', { name: 'Keep both' }).click();
    await expect.poll(() => songName(fresh)).toBe('Night Drive.wav');
    await showBoards(fresh);
    expect(await rows(fresh).count()).toBe(2);
    await fresh.locator('.app-shell input[type=file]').setInputFiles(path);
    await question.getByRole('button', { name: 'Replace' }).click();
    await expect.poll(() => songName(fresh)).toBe('Night Drive.wav');
    await showBoards(fresh);
    expect(await rows(fresh).count()).toBe(2);
    await fresh.close();
  });

  test('every hostile board file is refused with its own sentence and leaves the library alone', async () => {
    const page = await app.openPage();
    await chooseSong(page, 'kept.wav', 440);
    await plant(page, 0.5, 'still here');
    await showBoards(page);
    const before = await readStoredKeys(page);

    const hostile = await hostileBoardFiles();
    const huge = join(scratch, 'huge.shotmark');
    writeFileSync(huge, '');
    truncateSync(huge, 2 * 1024 ** 3 + 1);
    const refused = [
      ...hostile
        .filter((entry) => entry.error !== null || entry.opener)
        .map((entry) => ({
          label: entry.label,
          file: {
            name: entry.fileName,
            mimeType: 'application/zip',
            buffer: Buffer.from(entry.bytes),
          },
          error:
            entry.error ?? `Shotmark could not open ${entry.fileName}: its song does not play.`,
        })),
      {
        label: 'a file over 2 GB',
        file: huge,
        error: 'Shotmark could not open huge.shotmark: it is larger than 2 GB.',
      },
    ];
    for (const { label, file, error } of refused) {
      await page.locator('.app-shell input[type=file]').setInputFiles(file);
      await expect.poll(() => banner(page), { message: label }).toBe(error);
      expect(await readStoredKeys(page), label).toEqual(before);
      expect(await page.locator('.board-list').count(), label).toBe(1);
    }
    // The board the files could not replace still opens.
    await rows(page).first().click();
    await expect.poll(() => cueCount(page)).toBe('1 cues');
    await page.close();
  });
});
