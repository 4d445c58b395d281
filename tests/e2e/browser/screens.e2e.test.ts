import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { readStoredKeys } from '../support/storedBoard';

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

describe('choosing another song', () => {
  const chip = () => page.locator('.status-chip-inline');
  const songName = () => page.locator('.transport__meta strong').textContent();
  const chooseSong = (name: string, seconds: number, frequency = 330) =>
    page
      .locator('.app-shell input[type=file]')
      .setInputFiles({ name, mimeType: 'audio/wav', buffer: makeWav({ seconds, frequency }) });

  test('starts a new board without a question and keeps the old one in the library', async () => {
    await openWithDraft(page, app.url, { fileName: 'first.wav', seconds: 60 }, [
      { time: 1, note: 'one' },
      { time: 3, note: 'two' },
    ]);
    await expect.poll(() => chip().textContent()).toBe('2 cues');
    await chooseSong('second.wav', 2);
    await expect.poll(songName).toBe('second.wav');
    expect(await page.locator('[role="dialog"]').count()).toBe(0);
    expect(await chip().textContent()).toBe('0 cues');

    await page.getByRole('button', { name: 'Boards' }).click();
    const first = page.locator('.board-list__open', { hasText: 'first' });
    await expect.poll(() => first.textContent()).toContain('2 notes');
    await first.click();
    await expect.poll(songName).toBe('first.wav');
    expect(await chip().textContent()).toBe('2 cues');
  });

  test('a draft with one damaged note restores the rest; the original is kept aside', async () => {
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
    await expect.poll(songName).toBe('second.wav');
    const kept = (await readStoredKeys(page)).filter(([key]) => key.startsWith('board-backup-v1-'));
    expect(kept).toEqual([[expect.stringMatching(/^board-backup-v1-[\w-]+-\d+$/), 12]]);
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
