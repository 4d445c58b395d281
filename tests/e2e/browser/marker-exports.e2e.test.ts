import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { openWithDraft, type SeedNote } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { readOpenBoard } from '../support/storedBoard';

const app = useServedPage();
let page: Page;

const SONG = { fileName: 'Night Drive.final.wav', seconds: 20 };
const NOTES: SeedNote[] = [
  { time: 12.5, note: '  close-up | hands \n slow push ', tone: 'violet' },
  { time: 0, note: 'wide = city; 🎬', tone: 'sky' },
  { time: 5, note: 'draft idea', isDraft: true },
  { time: 20, note: 'end\tcard' },
];

beforeEach(async () => {
  page = await app.newPage({ acceptDownloads: true });
});

afterEach(async () => {
  await page.close();
});

const more = () => page.locator('.export-cluster .export-menu-button');
const menu = () => page.locator('#export-more-menu');
const item = (name: string) => menu().getByRole('menuitem', { name });
const statusText = () => page.locator('.top-bar__status-rail .status-rail__text').first();
const cueCount = () => page.locator('.status-chip-inline').textContent();
const focusedText = () => page.evaluate(() => document.activeElement?.textContent ?? null);

async function exportFromMenu(label: string): Promise<{ name: string; text: string }> {
  await more().click();
  const [download] = await Promise.all([page.waitForEvent('download'), item(label).click()]);
  return {
    name: download.suggestedFilename(),
    text: await readFile(await download.path(), 'utf8'),
  };
}

async function importFile(name: string, text: string): Promise<void> {
  await more().click();
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    item('Import notes…').click(),
  ]);
  await chooser.setFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text, 'utf8') });
}

describe('the More menu', () => {
  test('opens, moves and closes from the keyboard like a desktop menu', async () => {
    await openWithDraft(page, app.url, SONG, NOTES);
    await more().focus();
    await page.keyboard.press('ArrowDown');
    await expect.poll(focusedText).toBe('Save board as….shotmark');
    expect(await more().getAttribute('aria-expanded')).toBe('true');
    await page.keyboard.press('ArrowUp');
    await expect.poll(focusedText).toBe('Paste lyrics…M places each line');
    await page.keyboard.press('Home');
    await expect.poll(focusedText).toBe('Save board as….shotmark');
    // From the end: Paste lyrics…, Import notes…, Start timecode, Frame rate.
    await page.keyboard.press('End');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowUp');
    await expect.poll(focusedText).toBe('Frame rate24 fps');

    // Right enters the submenu on the current choice; Enter picks one and comes back.
    await page.keyboard.press('ArrowRight');
    await expect.poll(focusedText).toBe('✓24 fps');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(focusedText).toBe('Frame rate25 fps');
    expect(await page.evaluate(() => localStorage.getItem('shotmark-frame-rate'))).toBe('25');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await expect.poll(focusedText).toBe('Frame rate25 fps');
    expect(await menu().getByRole('menu').count()).toBe(0);

    await page.keyboard.press('Escape');
    await expect.poll(() => menu().count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.className)).toContain(
      'export-menu-button',
    );

    // Space opens it as well, and neither reaches the play shortcut.
    await page.keyboard.press('Space');
    await expect.poll(focusedText).toBe('Save board as….shotmark');
    await page.keyboard.press('Space');
    await expect.poll(() => menu().count()).toBe(0);
    expect(await page.locator('.transport__play').textContent()).toBe('Play');
  });

  test('closes on a press outside; looks like the top bar (screenshot)', async () => {
    // Without transitions the picture shows the settled highlight, not a frame of its fade.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openWithDraft(page, app.url, SONG, NOTES);
    await more().click();
    await item('Start timecode').hover();
    await menu().getByRole('menuitemradio', { name: '01:00:00:00' }).waitFor();
    mkdirSync('test-output/screenshots', { recursive: true });
    await page.screenshot({ path: 'test-output/screenshots/more-menu.png' });
    await page.mouse.click(800, 700);
    await expect.poll(() => menu().count()).toBe(0);
    expect(await more().getAttribute('aria-expanded')).toBe('false');
  });
});

describe('marker exports', () => {
  test.each([
    [
      'Resolve markers (EDL)',
      'Night Drive.final-shotmark-resolve.edl',
      'Resolve markers export is ready at 24 fps from 01:00:00:00.',
      'TITLE: Night Drive.final\nFCM: NON-DROP FRAME\n\n' +
        '001  001      V     C        01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n' +
        ' |C:ResolveColorCyan |M:wide = city; 🎬 |D:1\n\n' +
        '002  001      V     C        01:00:12:12 01:00:12:13 01:00:12:12 01:00:12:13\n' +
        ' |C:ResolveColorPurple |M:close-up   hands · slow push |D:1\n\n' +
        '003  001      V     C        01:00:20:00 01:00:20:01 01:00:20:00 01:00:20:01\n' +
        ' |C:ResolveColorBlue |M:end card |D:1\n\n',
    ],
    [
      'Audacity labels',
      'Night Drive.final-shotmark-labels.txt',
      'Audacity labels export is ready.',
      '0.000000\t0.000000\twide = city; 🎬\n' +
        '12.500000\t12.500000\tclose-up | hands   slow push\n' +
        '20.000000\t20.000000\tend card\n',
    ],
    [
      'WebVTT',
      'Night Drive.final-shotmark.vtt',
      'WebVTT export is ready.',
      // Cues end 50 ms before the next; times are rounded to the microsecond first (12.45 s).
      'WEBVTT\n\n00:00:00.000 --> 00:00:12.450\nwide = city; 🎬\n\n' +
        '00:00:12.500 --> 00:00:19.950\nclose-up | hands\nslow push\n\n' +
        '00:00:20.000 --> 00:00:20.600\nend\tcard\n',
    ],
    [
      'Chapters (ffmpeg metadata)',
      'Night Drive.final-shotmark-chapters.txt',
      'Chapters export is ready.',
      ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=12450\ntitle=wide \\= city\\; 🎬\n' +
        '[CHAPTER]\nTIMEBASE=1/1000\nSTART=12500\nEND=19950\ntitle=close-up | hands \\\n slow push\n' +
        '[CHAPTER]\nTIMEBASE=1/1000\nSTART=20000\nEND=20600\ntitle=end\tcard\n',
    ],
    [
      'Kdenlive guides',
      'Night Drive.final-shotmark-guides.json',
      'Kdenlive guides export is ready at 24 fps from 00:00:00:00.',
      JSON.stringify(
        [
          { comment: 'wide = city; 🎬', pos: 0, type: 1 },
          { comment: 'close-up | hands · slow push', pos: 300, type: 0 },
          { comment: 'end\tcard', pos: 480, type: 0 },
        ],
        null,
        4,
      ) + '\n',
    ],
  ])('%s downloads %s and reports it', async (label, name, status, content) => {
    await openWithDraft(page, app.url, SONG, NOTES);
    const file = await exportFromMenu(label);
    expect(file.name).toBe(name);
    expect(file.text).toBe(content);
    await expect.poll(() => statusText().textContent()).toBe(status);
    await expect.poll(() => menu().count()).toBe(0);
  });

  test('the chosen frame rate and start are remembered across a reload', async () => {
    await openWithDraft(page, app.url, SONG, NOTES);
    await more().click();
    await item('Frame rate').click();
    await menu().getByRole('menuitemradio', { name: '29.97 fps DF' }).click();
    await item('Start timecode').click();
    await menu().getByRole('menuitemradio', { name: '00:00:00:00' }).click();
    await page.keyboard.press('Escape');
    await page.reload();
    await page.locator('.top-bar').waitFor();
    const edl = await exportFromMenu('Resolve markers (EDL)');
    // 12.5 s is frame 375 at 29.97 fps: 00:00:12;15 in drop-frame timecode from zero.
    expect(edl.text).toContain('FCM: DROP FRAME\n');
    expect(edl.text).toContain('002  001      V     C        00:00:12;15 00:00:12;16');
  });
});

describe('import', () => {
  test('merges a file into the board as confirmed notes and reports it', async () => {
    await openWithDraft(page, app.url, SONG, NOTES);
    expect(await cueCount()).toBe('4 cues');
    await importFile(
      'cues.srt',
      '1\n00:00:03,000 --> 00:00:04,000\nFirst imported\n\n' +
        '2\n00:00:07,250 --> 00:00:08,000\nSecond\nline\n\n' +
        '3\n00:00:25,000 --> 00:00:26,000\nPast the end\n',
    );
    await expect
      .poll(() => statusText().textContent())
      .toBe(
        'Imported 2 notes from cues.srt. 1 was outside the song (0:00.00 to 0:20.00) and left out.',
      );
    expect(await cueCount()).toBe('6 cues');
    await expect
      .poll(() => page.locator('.marker-callout').allTextContents())
      .toEqual(expect.arrayContaining([expect.stringContaining('First imported')]));
  });

  test('a malformed file names its line and changes nothing', async () => {
    await openWithDraft(page, app.url, SONG, NOTES);
    const before = await statusText().textContent();
    await importFile(
      'notes.srt',
      '1\n00:00:01,000 --> 00:00:02,000\nfine\n\n2\n00:99:00,000 --> 00:99:01,000\nbroken\n',
    );
    await expect
      .poll(() => page.locator('.error-banner').textContent())
      .toBe('Line 6 of notes.srt has minutes or seconds past 59.');
    expect(await cueCount()).toBe('4 cues');
    expect(await statusText().textContent()).toBe(before);
  });

  test('lyrics exported as LRC and imported into an empty board come back at their times, by their first lines', async () => {
    await openWithDraft(page, app.url, SONG, NOTES);
    const lrc = await exportFromMenu('Lyrics (LRC)');
    expect(lrc.name).toBe('Night Drive.final-shotmark.lrc');
    expect(lrc.text.split('\n')[0]).toBe('[ti:Night Drive.final]');
    await page.locator('.top-bar .danger-button').click();
    await page.locator('.confirm-modal__dialog .danger-button').click();
    await expect.poll(cueCount).toBe('0 cues');
    await importFile(lrc.name, lrc.text);
    // The confirmed notes only, as every export carries them.
    await expect.poll(cueCount).toBe('3 cues');
    await page.waitForTimeout(1500);
    const back = ((await readOpenBoard(page))?.markers ?? []).map((m) => [m.time, m.note]);
    expect(back).toEqual([
      [0, 'wide = city; 🎬'],
      [12.5, 'close-up | hands'],
      [20, 'end\tcard'],
    ]);
  });

  test('guides exported and imported again come back at their times with their tones', async () => {
    await openWithDraft(page, app.url, SONG, [NOTES[1]!, NOTES[0]!]);
    const guides = await exportFromMenu('Kdenlive guides');
    // Into the same board they add nothing: every guide is a note it holds already.
    await importFile(guides.name, guides.text);
    await expect
      .poll(() => statusText().textContent())
      .toBe(
        `No notes imported from ${guides.name} at 24 fps from 00:00:00:00: all 2 were already on the board.`,
      );
    expect(await cueCount()).toBe('2 cues');
    // Into a board without notes they come back at their times, in the nearest Kdenlive colours.
    await page.locator('.top-bar .danger-button').click();
    await page.locator('.confirm-modal__dialog .danger-button').click();
    await expect.poll(cueCount).toBe('0 cues');
    await importFile(guides.name, guides.text);
    await expect.poll(cueCount).toBe('2 cues');
    // The board as auto-save stores it, once the import has been written.
    await page.waitForTimeout(1500);
    const markers = ((await readOpenBoard(page))?.markers ?? []).map((m) => [
      m.time,
      m.tone,
      m.note,
    ]);
    // Kdenlive's default colours hold no sky or violet: the nearest are ocean and none.
    expect(markers).toEqual([
      [0, 'ocean', 'wide = city; 🎬'],
      [12.5, 'neutral', 'close-up | hands\nslow push'],
    ]);
  });
});
