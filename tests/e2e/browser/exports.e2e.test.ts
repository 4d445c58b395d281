import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { readFile } from 'node:fs/promises';
import readExcelFile from 'read-excel-file/node';
import { openWithDraft, type SeedNote } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';

const app = useServedPage();
let page: Page;

const SONG = { fileName: 'Night Drive.final.wav', seconds: 20 };
const NOTES: SeedNote[] = [
  { time: 12.5, note: '  close-up on hands \n\n  slow push  ' },
  { time: 2, note: 'wide --> city 🎬' },
  { time: 5, note: 'draft idea', isDraft: true },
  { time: 2, note: '' },
];

beforeEach(async () => {
  page = await app.newPage({ acceptDownloads: true });
});

afterEach(async () => {
  await page.close();
});

const statusText = () => page.locator('.top-bar__status-rail .status-rail__text').first();

async function exportWith(label: string): Promise<{ name: string; bytes: Buffer }> {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('.export-cluster button', { hasText: label }).click(),
  ]);
  const path = await download.path();
  return { name: download.suggestedFilename(), bytes: await readFile(path) };
}

const openSeeded = (notes: SeedNote[] = NOTES) => openWithDraft(page, app.url, SONG, notes);

describe('export buttons', () => {
  test('Text downloads the notes list and reports it', async () => {
    await openSeeded();
    const file = await exportWith('Text');
    expect(file.name).toBe('Night Drive.final-shotmark-notes.txt');
    expect(file.bytes.toString('utf8')).toBe(
      'Shotmark Notes\nAudio File: Night Drive.final.wav\nDuration: 0:20.00\n\n' +
        '1. 0:02.00  wide --> city 🎬\n' +
        '2. 0:02.00  [empty note]\n' +
        '3. 0:12.50  close-up on hands \n\n  slow push\n',
    );
    await expect.poll(() => statusText().textContent()).toBe('text export is ready.');
  });

  test('CapCut downloads the subtitle file and reports it', async () => {
    await openSeeded();
    const file = await exportWith('CapCut');
    expect(file.name).toBe('Night Drive.final-shotmark-capcut.srt');
    // Times are rounded to the microsecond before their milliseconds are cut: 12,450.
    expect(file.bytes.toString('utf8')).toBe(
      '1\n00:00:02,000 --> 00:00:02,600\nwide --> city 🎬\n\n' +
        '2\n00:00:02,000 --> 00:00:12,450\nScene cue 2\n\n' +
        '3\n00:00:12,500 --> 00:00:20,000\nclose-up on hands\nslow push\n\n',
    );
    await expect.poll(() => statusText().textContent()).toBe('CapCut subtitle export is ready.');
  });

  test('Excel downloads the workbook and reports it', async () => {
    await openSeeded();
    const file = await exportWith('Excel');
    expect(file.name).toBe('Night Drive.final-shotmark-notes.xlsx');
    const sheets = await readExcelFile(file.bytes, { trim: false });
    expect(sheets.map((s) => s.sheet)).toEqual(['Cue Notes']);
    expect(sheets[0]!.data).toEqual([
      ['Index', 'Timestamp', 'Seconds', 'Note', 'Audio'],
      [1, '0:02.00', 2, 'wide --> city 🎬', SONG.fileName],
      [2, '0:02.00', 2, null, SONG.fileName],
      [3, '0:12.50', 12.5, 'close-up on hands \n\n  slow push', SONG.fileName],
    ]);
    await expect.poll(() => statusText().textContent()).toBe('Excel export is ready.');
  });

  test('a note too long for a workbook cell fails with its message and downloads nothing', async () => {
    await openSeeded([{ time: 1, note: 'x'.repeat(32768) }]);
    let downloads = 0;
    page.on('download', () => (downloads += 1));
    const before = await statusText().textContent();
    await page.locator('.export-cluster button', { hasText: 'Excel' }).click();
    await expect
      .poll(() => page.locator('.error-banner').textContent())
      .toBe('Text length must not exceed 32767 characters');
    expect(await statusText().textContent()).toBe(before);
    // The text export still works and clears the banner.
    const file = await exportWith('Text');
    expect(file.name).toBe('Night Drive.final-shotmark-notes.txt');
    await expect.poll(() => page.locator('.error-banner').count()).toBe(0);
    expect(downloads).toBe(1);
  });
});

test('with only drafts the exports hold no notes and are still reported ready', async () => {
  await openWithDraft(page, app.url, { fileName: '.wav', seconds: 3 }, [
    { time: 1, note: 'unconfirmed', isDraft: true },
  ]);
  const text = await exportWith('Text');
  expect(text.name).toBe('shotmark-shotmark-notes.txt');
  expect(text.bytes.toString('utf8')).toBe(
    'Shotmark Notes\nAudio File: .wav\nDuration: 0:03.00\n\n',
  );
  await expect.poll(() => statusText().textContent()).toBe('text export is ready.');
  const srt = await exportWith('CapCut');
  expect(srt.bytes.toString('utf8')).toBe(
    '1\n00:00:00,000 --> 00:00:02,000\nAdd your first cue note in Shotmark.\n',
  );
  const xlsx = await exportWith('Excel');
  const sheets = await readExcelFile(xlsx.bytes);
  expect(sheets).toEqual([{ sheet: 'Cue Notes', data: [] }]);
  await page.screenshot({ path: '/tmp/shotmark-exports.png' });
});
