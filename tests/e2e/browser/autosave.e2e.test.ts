import { rmSync } from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { makeWav } from '../support/audio';
import { launchPersistent } from '../support/browser';
import { startStaticServer, type StaticServer } from '../support/server';
import { readOpenBoard } from '../support/storedBoard';

let server: StaticServer;
const profiles: string[] = [];

beforeAll(async () => {
  server = await startStaticServer();
});

afterAll(async () => {
  await server?.close();
  for (const dir of profiles) rmSync(dir, { recursive: true, force: true });
});

async function openProfile(
  dir?: string,
): Promise<{ context: BrowserContext; page: Page; dir: string }> {
  const { context, userDataDir } = await launchPersistent(dir);
  if (!dir) profiles.push(userDataDir);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`${server.origin}/index.html`);
  return { context, page, dir: userDataDir };
}

async function uploadSong(page: Page): Promise<void> {
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name: 'night-drive.wav',
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 6 }),
  });
  await page.locator('.top-bar').waitFor();
}

const cueCount = (page: Page) =>
  page
    .locator('.status-chip-inline')
    .textContent()
    .then((text) => Number.parseInt(text ?? '', 10));

const autosaveLine = (page: Page) => page.locator('.status-rail__text--muted').textContent();
const statusLine = (page: Page) => page.locator('.status-rail__text').first().textContent();

/** Presses the waveform band at a fraction of its width; a first press may only clear the selection. */
async function plantAt(page: Page, fraction: number): Promise<void> {
  const before = await cueCount(page);
  // Right after a load the work area may not have measured itself yet, so a press can miss the
  // band: retry a few times, giving the layout a moment between presses.
  for (let attempt = 0; attempt < 8 && (await cueCount(page)) === before; attempt += 1) {
    const box = (await page.locator('.workspace').boundingBox())!;
    await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
    await page.waitForTimeout(250);
  }
  expect(await cueCount(page)).toBe(before + 1);
}

/** Drags a card by its frame's top-left padding, which holds no button or text. */
async function dragCard(page: Page, card: ReturnType<Page['locator']>, dx: number, dy: number) {
  const box = (await card.locator('.marker-callout__frame').boundingBox())!;
  await page.mouse.move(box.x + 5, box.y + 5);
  await page.mouse.down();
  for (let step = 1; step <= 6; step += 1) {
    await page.mouse.move(box.x + 5 + (dx * step) / 6, box.y + 5 + (dy * step) / 6);
  }
  await page.mouse.up();
}

interface CardView {
  time: string;
  text: string;
  classes: string;
  left: string;
  top: string;
  tone: string;
}

function readCards(page: Page): Promise<CardView[]> {
  return page.locator('.marker-callout').evaluateAll((cards) =>
    cards.map((card) => {
      const el = card as HTMLElement;
      const editor = el.querySelector('textarea');
      return {
        time: el.querySelector('.marker-callout__time')?.textContent ?? '',
        text: editor
          ? `editing: ${editor.value}`
          : (el.querySelector('.marker-callout__preview')?.textContent ?? ''),
        classes: [...el.classList].sort().join(' '),
        left: el.style.left,
        top: el.style.top,
        tone: el.style.getPropertyValue('--marker-tone-border'),
      };
    }),
  );
}

/** The notes of the open board stored in the page's library. */
async function storedNotes(page: Page): Promise<string[] | null> {
  const board = await readOpenBoard(page);
  return board ? board.markers.map((marker) => marker.note) : null;
}

async function waitForStoredNotes(page: Page, notes: string[]): Promise<void> {
  await expect.poll(() => storedNotes(page), { timeout: 10_000 }).toEqual(notes);
  await expect.poll(() => autosaveLine(page)).toMatch(/^Auto-saved /);
}

test('an armed storyboard comes back after the browser is closed and reopened, and its audio plays', async () => {
  const first = await openProfile();
  const { page } = first;
  await uploadSong(page);
  await page.locator('.top-bar .theme-switcher button', { hasText: 'Future' }).click();

  // QuickNote: plant a cue and type three characters one at a time: 4 + 5 + 3 + 3 + 1 = 16.
  await plantAt(page, 0.25);
  const editor = page.locator('.marker-callout__editor');
  for (const key of 'abc') {
    expect(await autosaveLine(page)).toMatch(/^Auto-save arms after/);
    await editor.press(key);
  }
  await expect
    .poll(() => statusLine(page))
    .toBe('Auto-save is now armed. Shotmark will keep restoring this storyboard draft.');
  await editor.pressSequentially(' wide shot');
  await editor.press('Enter');

  const firstCard = page.locator('.marker-callout').first();
  await firstCard.locator('.marker-callout__tone-button').click();
  await page.locator('.marker-callout__swatch[aria-label="sky note border"]').click();
  const placed = await readCards(page);
  await dragCard(page, firstCard, 80, -40);
  // The card now sits where the user put it, not where the layout would.
  await expect
    .poll(() => readCards(page).then((cards) => cards[0]!.left))
    .not.toBe(placed[0]!.left);

  // Play mode: a second cue left as a selected draft with its editor open.
  await page.locator('.top-bar .mode-switcher button', { hasText: 'Play mode' }).click();
  await plantAt(page, 0.7);
  await page.locator('.marker-callout__editor').pressSequentially('close-up');
  await waitForStoredNotes(page, ['abc wide shot', 'close-up']);

  const before = await readCards(page);
  expect(before).toHaveLength(2);
  expect(before[0]!.text).toBe('abc wide shot');
  expect(before[1]!.text).toBe('editing: close-up');
  await first.context.close();

  const second = await openProfile(first.dir);
  const restored = second.page;
  await expect
    .poll(() => statusLine(restored), { timeout: 15_000 })
    .toBe('Restored your last storyboard draft for night-drive.wav.');
  // Cards are placed once the work area has measured itself.
  await expect.poll(() => readCards(restored), { timeout: 10_000 }).toEqual(before);
  await expect(restored.locator('.app-shell').getAttribute('class')).resolves.toContain(
    'theme--future',
  );
  await expect(
    restored.locator('.top-bar .mode-switcher button.is-selected').textContent(),
  ).resolves.toBe('Play mode');
  expect(await restored.evaluate(() => localStorage.getItem('shotmark-theme'))).toBe('future');

  await restored.locator('.transport__play').click();
  await expect
    .poll(
      () =>
        restored
          .locator('audio')
          .evaluate((audio: HTMLAudioElement) => !audio.paused && audio.currentTime > 0.2),
      { timeout: 15_000 },
    )
    .toBe(true);
  await second.context.close();
}, 180_000);

test('nuking the cues while armed leaves the song, with no cues, after a reload', async () => {
  const { context, page } = await openProfile();
  await uploadSong(page);
  await plantAt(page, 0.3);
  await page.locator('.marker-callout__editor').pressSequentially('abc');
  await page.locator('.marker-callout__editor').press('Enter');
  await waitForStoredNotes(page, ['abc']);

  await page.locator('.danger-button--toolbar').click();
  await page.locator('.confirm-modal__actions button', { hasText: 'Detonate' }).click();
  await expect.poll(() => cueCount(page)).toBe(0);
  // The emptied list is written 900 ms later; the song stays in the draft.
  await waitForStoredNotes(page, []);

  await page.reload();
  await expect
    .poll(() => statusLine(page), { timeout: 15_000 })
    .toBe('Restored your last storyboard draft for night-drive.wav.');
  expect(await page.locator('.transport__meta strong').textContent()).toBe('night-drive.wav');
  expect(await cueCount(page)).toBe(0);
  expect(await page.locator('.marker-callout').count()).toBe(0);
  await context.close();
}, 120_000);

test.each([
  ['left at a higher version by another build', 3, 'sessions'],
  ['that lost its store', 1, 'other'],
])(
  'a database %s is rebuilt: the user is told once and auto-save works again',
  async (_name, version, storeName) => {
    const { context, page } = await openProfile();
    // Tampered from another page of the origin, so the app's own start-up reads cannot meet it.
    await page.goto(`${server.origin}/no-such-page`);
    await page.evaluate(
      ({ version: v, storeName: name }) =>
        new Promise<void>((resolve, reject) => {
          // Made anew, as another build or a damaged profile would have left it.
          indexedDB.deleteDatabase('shotmark-db');
          const request = indexedDB.open('shotmark-db', v);
          request.onupgradeneeded = () => {
            request.result.createObjectStore(name);
          };
          request.onsuccess = () => {
            request.result.close();
            resolve();
          };
          request.onerror = () => reject(request.error);
        }),
      { version, storeName },
    );
    await page.goto(`${server.origin}/index.html`);
    await expect
      .poll(() => page.locator('.error-banner').textContent())
      .toMatch(/^Shotmark found its local storage damaged and set it up again/);
    await uploadSong(page);
    expect(await page.locator('.error-banner').count()).toBe(0);
    await plantAt(page, 0.3);
    await page.locator('.marker-callout__editor').pressSequentially('abc');
    await page.locator('.marker-callout__editor').press('Enter');
    await waitForStoredNotes(page, ['abc']);
    await expect.poll(() => autosaveLine(page)).toMatch(/^Auto-saved /);
    expect(await page.locator('.error-banner').count()).toBe(0);

    await page.reload();
    await expect
      .poll(() => statusLine(page), { timeout: 15_000 })
      .toBe('Restored your last storyboard draft for night-drive.wav.');
    await context.close();
  },
  120_000,
);
