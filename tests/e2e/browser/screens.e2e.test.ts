import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';

const app = useServedPage();
let page: Page;

beforeEach(async () => {
  page = await app.newPage();
});

afterEach(async () => {
  await page.close();
});

describe('nuke confirmation', () => {
  const chip = () => page.locator('.status-chip-inline');
  const dialog = () => page.locator('[role="dialog"]');

  async function openDialog() {
    await page.locator('.danger-button--toolbar', { hasText: 'Nuke' }).click();
    await dialog().waitFor();
  }

  test('Escape, the backdrop and Cancel close it and keep the cues; Detonate nukes them', async () => {
    await openWithDraft(page, app.url, { fileName: 'a.wav', seconds: 6 }, [
      { time: 1, note: 'one' },
      { time: 3, note: 'two' },
    ]);
    expect(await chip().textContent()).toBe('2 cues');

    await openDialog();
    expect(await dialog().getAttribute('aria-modal')).toBe('true');
    await expect(page.getByRole('dialog', { name: 'Nuke notes' }).count()).resolves.toBe(1);
    await page.screenshot({ path: '/tmp/shotmark-nuke-dialog.png' });
    await page.keyboard.press('Escape');
    await dialog().waitFor({ state: 'detached' });
    expect(await chip().textContent()).toBe('2 cues');

    await openDialog();
    await page
      .getByRole('button', { name: 'Close note nuke confirmation' })
      .click({ position: { x: 8, y: 8 } });
    await dialog().waitFor({ state: 'detached' });

    await openDialog();
    await dialog().getByRole('button', { name: 'Cancel' }).click();
    await dialog().waitFor({ state: 'detached' });
    expect(await chip().textContent()).toBe('2 cues');

    // Escape while the dialog is closed changes nothing.
    await page.keyboard.press('Escape');
    expect(await chip().textContent()).toBe('2 cues');

    await openDialog();
    await dialog().getByRole('button', { name: 'Detonate' }).click();
    await dialog().waitFor({ state: 'detached' });
    await expect.poll(() => chip().textContent()).toBe('0 cues');
    await expect
      .poll(() => page.locator('.top-bar__status-rail .status-rail__text').first().textContent())
      .toBe('Notes nuked. Audio left intact and ready to keep playing.');
    await expect(
      page.locator('.danger-button--toolbar', { hasText: 'Nuke' }).isDisabled(),
    ).resolves.toBe(true);
  });
});

describe('replacing a song that has notes', () => {
  const chip = () => page.locator('.status-chip-inline');
  const dialog = () => page.getByRole('dialog', { name: 'Replace the song?' });
  const songName = () => page.locator('.transport__meta strong').textContent();
  const chooseSong = (name: string, seconds: number) =>
    page
      .locator('.app-shell input[type=file]')
      .setInputFiles({ name, mimeType: 'audio/wav', buffer: makeWav({ seconds }) });
  const storedNotes = () =>
    page.evaluate(
      () =>
        new Promise<number | null>((resolve, reject) => {
          const open = indexedDB.open('shotmark-db', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const read = open.result
              .transaction('sessions')
              .objectStore('sessions')
              .get('autosave-v1');
            read.onsuccess = () => {
              const record = read.result as { markers: unknown[] } | undefined;
              open.result.close();
              resolve(record ? record.markers.length : null);
            };
            read.onerror = () => reject(read.error);
          };
        }),
    );

  test('asks first: Keep board, Escape and the backdrop keep everything; Replace clears as before', async () => {
    // A song long enough to keep playing through the whole test on a loaded machine.
    await openWithDraft(page, app.url, { fileName: 'first.wav', seconds: 60 }, [
      { time: 1, note: 'one' },
      { time: 3, note: 'two' },
    ]);
    await page.locator('.transport__play').click();
    await expect.poll(() => page.locator('.transport__play').textContent()).toBe('Pause');

    await chooseSong('second.wav', 2);
    await dialog().waitFor();
    expect(await dialog().locator('.confirm-modal__copy').textContent()).toBe(
      'Loading second.wav clears the 2 cue notes of first.wav. Export them first to keep them.',
    );
    await page.screenshot({ path: '/tmp/shotmark-replace-dialog.png' });
    await dialog().getByRole('button', { name: 'Keep board' }).click();
    await dialog().waitFor({ state: 'detached' });

    await chooseSong('second.wav', 2);
    await dialog().waitFor();
    await page.keyboard.press('Escape');
    await dialog().waitFor({ state: 'detached' });

    await chooseSong('second.wav', 2);
    await page
      .getByRole('button', { name: 'Close song replacement confirmation' })
      .click({ position: { x: 8, y: 8 } });
    await dialog().waitFor({ state: 'detached' });

    expect(await chip().textContent()).toBe('2 cues');
    expect(await songName()).toBe('first.wav');
    expect(await page.locator('.transport__play').textContent()).toBe('Pause');
    expect(await storedNotes()).toBe(2);

    await chooseSong('second.wav', 2);
    await dialog().getByRole('button', { name: 'Replace' }).click();
    await expect.poll(songName).toBe('second.wav');
    expect(await chip().textContent()).toBe('0 cues');
    await expect.poll(storedNotes).toBeNull();

    // With no notes on the board the next song loads without a question.
    await chooseSong('third.wav', 2);
    await expect.poll(songName).toBe('third.wav');
    expect(await page.locator('[role="dialog"]').count()).toBe(0);
  });
  test('a draft with one damaged note restores the rest; the original outlives the next song', async () => {
    const notes = Array.from({ length: 12 }, (_, i) => ({
      time: i === 4 ? NaN : i + 1,
      note: `n${i}`,
    }));
    await openWithDraft(page, app.url, { fileName: 'first.wav', seconds: 16 }, notes);
    await expect
      .poll(() => page.locator('.top-bar__status-rail .status-rail__text').first().textContent())
      .toBe('Restored 11 of 12 notes; 1 damaged note was left out.');
    expect(await chip().textContent()).toBe('11 cues');

    await chooseSong('second.wav', 2);
    await dialog().getByRole('button', { name: 'Replace' }).click();
    await expect.poll(songName).toBe('second.wav');
    await expect.poll(storedNotes).toBeNull();
    const kept = await page.evaluate(
      () =>
        new Promise<Array<[string, number]>>((resolve) => {
          const open = indexedDB.open('shotmark-db', 1);
          open.onsuccess = () => {
            const store = open.result.transaction('sessions').objectStore('sessions');
            const keys = store.getAllKeys();
            const values = store.getAll();
            values.onsuccess = () => {
              open.result.close();
              resolve(
                keys.result.map((key, i) => [
                  String(key),
                  (values.result[i] as { markers: unknown[] }).markers.length,
                ]),
              );
            };
          };
        }),
    );
    expect(kept).toEqual([[expect.stringMatching(/^autosave-v1-backup-\d+$/), 12]]);
  });
});

describe('install hints on the start panel', () => {
  const guide = () => page.locator('.install-guide');

  test.each([
    [
      '?install=iPad',
      'Install Shotmark on iPhone or iPad',
      'Open this page in Safari, tap Share, then choose Add to Home Screen for a full-screen landscape app.',
    ],
    [
      '?install=android',
      'Install Shotmark on Android',
      'Open this page in Chrome, then use the menu and tap Install app or Add to Home screen.',
    ],
    [
      '?install=desktop',
      'Install Shotmark on this device',
      'Use your browser install action to add Shotmark to the dock, taskbar, or applications list.',
    ],
  ])('%s shows "%s" without an install button', async (query, title, detail) => {
    await page.goto(`${app.server.origin}/index.html${query}`);
    await guide().waitFor();
    expect(await guide().getAttribute('role')).toBe('note');
    expect(await guide().locator('strong').textContent()).toBe(title);
    expect(await guide().locator('.install-guide__copy').textContent()).toBe(title + detail);
    expect(await guide().locator('button').count()).toBe(0);
    if (query === '?install=iPad')
      await page.screenshot({ path: '/tmp/shotmark-install-ipad.png' });
  });

  test('no parameter and no prompt: no hint, and the panel works the same', async () => {
    await page.goto(app.url);
    await page.locator('.empty-state').waitFor();
    expect(await guide().count()).toBe(0);
    await page.locator('.mode-switcher button', { hasText: 'Play mode' }).click();
    expect(await page.locator('.mode-switcher button[aria-selected="true"]').textContent()).toBe(
      'Play mode',
    );
  });

  test('an offered prompt adds "Install app"; a dismissal drops it for good', async () => {
    await page.goto(`${app.server.origin}/index.html?install=Android`);
    await guide().waitFor();
    const prevented = await page.evaluate(() => {
      const event = new Event('beforeinstallprompt', { cancelable: true });
      Object.assign(event, {
        prompt: () => Promise.resolve(),
        userChoice: Promise.resolve({ outcome: 'dismissed' }),
      });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
    expect(prevented).toBe(true);
    await expect
      .poll(() => guide().locator('.install-guide__copy span').textContent())
      .toBe('Tap Install app to pin Shotmark to your launcher with offline startup.');
    await guide().getByRole('button', { name: 'Install app' }).click();
    await expect.poll(() => guide().locator('button').count()).toBe(0);
    expect(await guide().locator('.install-guide__copy span').textContent()).toBe(
      'Open this page in Chrome, then use the menu and tap Install app or Add to Home screen.',
    );
  });
});
