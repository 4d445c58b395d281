import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';
import { readOpenBoard } from '../support/storedBoard';

// Files other tools write, chosen in "Import notes…": lyrics, a SubRip file in Windows-1252 and
// an editor's cut list.

const app = useServedPage();
let page: Page;

const SONG = { fileName: 'Night Drive.wav', seconds: 30 };

beforeEach(async () => {
  page = await app.newPage();
});

afterEach(async () => {
  await page.close();
});

const more = () => page.locator('.export-cluster .export-menu-button');
const menu = () => page.locator('#export-more-menu');
const statusText = () => page.locator('.top-bar__status-rail .status-rail__text').first();
const errorText = () => page.locator('.error-banner').textContent();
const cueCount = () => page.locator('.status-chip-inline').textContent();

async function importFile(name: string, bytes: Buffer): Promise<void> {
  await more().click();
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    menu().getByRole('menuitem', { name: 'Import notes…' }).click(),
  ]);
  expect(await page.locator('#import-notes-file').getAttribute('accept')).toContain('.lrc');
  await chooser.setFiles({ name, mimeType: 'text/plain', buffer: bytes });
}

/** The board's notes as auto-save stores them, once the import has been written. */
async function storedNotes(count: number): Promise<[number, string][]> {
  await expect
    .poll(async () => (await readOpenBoard(page))?.markers.length, { timeout: 10_000 })
    .toBe(count);
  const markers = (await readOpenBoard(page))?.markers ?? [];
  return markers.map((m) => [Number(m.time.toFixed(3)), m.note]);
}

describe('importing files other tools wrote', () => {
  test('LRC lyrics: every timed line a cue, the offset applied, header and word times dropped', async () => {
    await openWithDraft(page, app.url, SONG, []);
    const lrc =
      '[ti:Night Drive]\n[ar:Someone]\n[offset:+250]\n' +
      '[00:02.25]Neon on the wet road\n' +
      '[00:06.50][00:18.50]<00:06.50>We <00:07.00>drive\n' +
      '[00:12.00]And never look back\n';
    await importFile('Night Drive.lrc', Buffer.from(lrc, 'utf8'));
    await expect
      .poll(() => statusText().textContent())
      .toMatch(/^Imported 4 notes from Night Drive\.lrc\./);
    expect(await cueCount()).toBe('4 cues');
    expect(await storedNotes(4)).toEqual([
      [2, 'Neon on the wet road'],
      [6.25, 'We drive'],
      [11.75, 'And never look back'],
      [18.25, 'We drive'],
    ]);
  });

  test('a Windows-1252 SubRip file reads with its accents, and the status says how it was read', async () => {
    await openWithDraft(page, app.url, SONG, []);
    const srt = Buffer.concat([
      Buffer.from('1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf', 'latin1'),
      Buffer.from([0xe9, 0x20, 0x96, 0x20, 0x93]),
      Buffer.from('na\u00efve', 'latin1'),
      Buffer.from([0x94, 0x0d, 0x0a]),
    ]);
    await importFile('cafe.srt', srt);
    await expect
      .poll(() => statusText().textContent())
      .toMatch(
        /^Imported 1 note from cafe\.srt\..* cafe\.srt was not UTF-8; it was read as Windows-1252\./,
      );
    expect(await storedNotes(1)).toEqual([[1, 'Café – “naïve”']]);
  });

  test('a cut list is refused: it holds edits but no markers, and the board is unchanged', async () => {
    await openWithDraft(page, app.url, SONG, [
      { time: 3, note: 'mine' },
      { time: 4, note: 'also mine' },
    ]);
    const before = await statusText().textContent();
    const edl =
      'TITLE:   Avid_Example.01\n' +
      '001  ZZ100_50 V     C        01:00:04:05 01:00:05:12 00:59:53:11 00:59:54:18\n' +
      '* FROM CLIP NAME:  take_1\n' +
      '002  ZZ100_50 V     C        01:00:06:13 01:00:08:15 00:59:54:18 00:59:56:20\n' +
      '* FROM CLIP NAME:  take_2\n';
    await importFile('avid_example.edl', Buffer.from(edl, 'utf8'));
    await expect
      .poll(errorText)
      .toBe('avid_example.edl holds edits but no markers; Shotmark imports markers.');
    expect(await cueCount()).toBe('2 cues');
    expect(await statusText().textContent()).toBe(before);
  });

  test('an Avid locator EDL reads its markers, and the status names the rate and start', async () => {
    await openWithDraft(page, app.url, SONG, []);
    const edl =
      'TITLE:   Example_Screening.01\nFCM: NON-DROP FRAME\n' +
      '004  ZZ100_50 V     C        01:00:10:01 01:00:14:20 00:59:58:00 01:00:02:19\n' +
      '* LOC: 01:00:01:12 RED     ANIM FIX NEEDED\n* LOC: 01:00:15:13 GREEN\n';
    await importFile('screening.edl', Buffer.from(edl, 'utf8'));
    await expect
      .poll(() => statusText().textContent())
      .toMatch(/^Imported 2 notes from screening\.edl at 24 fps from 01:00:00:00\./);
    await expect.poll(async () => (await readOpenBoard(page))?.markers.length).toBe(2);
    const markers = (await readOpenBoard(page))?.markers ?? [];
    expect(markers.map((m) => [Number(m.time.toFixed(3)), m.note, m.tone])).toEqual([
      [1.5, 'ANIM FIX NEEDED', 'coral'],
      [Number((15 + 13 / 24).toFixed(3)), '', 'lime'],
    ]);
  });
});
