import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { makeClickTrack } from '../support/audio';
import { launchPersistent } from '../support/browser';
import { readOpenBoard } from '../support/storedBoard';
import { startStaticServer } from '../support/server';

const BPM = 120;
const beat = 60 / BPM;
/**
 * Whether a time is on one of the click track's beats (at 0.5 + k·0.5 s), as closely as a found
 * beat can be: the analysis places beats to a hundredth of a second.
 */
const onBeat = (time: number) => {
  const beats = (time - 0.5) / beat;
  return Math.abs(beats - Math.round(beats)) * beat < 0.03;
};

const beatChip = (page: Page) => page.locator('.status-chip-beat').textContent();
const times = async (page: Page) => ((await readOpenBoard(page))?.markers ?? []).map((m) => m.time);

async function pressBand(page: Page, fraction: number, alt = false): Promise<void> {
  const box = (await page.locator('.workspace').boundingBox())!;
  if (alt) await page.keyboard.down('Alt');
  await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
  if (alt) await page.keyboard.up('Alt');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
}

test('a generated song shows its grid and tempo; clicks, M and a dot drag snap, Alt does not; G toggles; the grid survives a reload', async () => {
  const server = await startStaticServer();
  const { context } = await launchPersistent();
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${server.origin}/index.html`);
    // Shown, as for a user: the other tests start with it hidden.
    await page.evaluate(() => localStorage.setItem('shotmark-grid', 'shown'));
    await page.reload();
    await page.locator('.app-shell input[type=file]').setInputFiles({
      name: 'metronome.wav',
      mimeType: 'audio/wav',
      buffer: makeClickTrack({ bpm: BPM, seconds: 40 }),
    });
    await page.locator('.top-bar').waitFor();
    await expect.poll(() => beatChip(page), { timeout: 30_000 }).toMatch(/^120 BPM · \d\/4$/);
    await expect.poll(() => page.locator('.workspace__grid-bars').count()).toBe(1);
    await page.screenshot({ path: '/tmp/shotmark-beat-grid.png' });

    // A click lands on the nearest beat; with Alt held it lands where it was pressed.
    await pressBand(page, 0.3137);
    // Pressed halfway between two beats (24.75 s), so a free cue is plainly off the grid.
    await pressBand(page, 24.75 / 40, true);
    await expect.poll(async () => (await times(page)).length, { timeout: 10_000 }).toBe(2);
    const [snapped, free] = await times(page);
    expect(onBeat(snapped!)).toBe(true);
    expect(onBeat(free!)).toBe(false);
    // The Notes list gives each cue its bar and beat beside its time, as wide cards do.
    await page.keyboard.press('l');
    const barBeats = await page.locator('.notes-panel__bar-beat').allTextContents();
    expect(barBeats).toHaveLength(2);
    expect(barBeats.every((text) => /^\d+\.\d+$/.test(text))).toBe(true);
    await page.screenshot({ path: '/tmp/shotmark-beat-cards.png' });
    await page.keyboard.press('l');

    // G hides the grid, and a click then lands where it was pressed.
    await page.keyboard.press('g');
    expect(await page.locator('.workspace__grid').count()).toBe(0);
    await pressBand(page, 32.75 / 40);
    await expect.poll(async () => (await times(page)).length, { timeout: 10_000 }).toBe(3);
    expect(onBeat((await times(page))[2]!)).toBe(false);
    await page.keyboard.press('g');
    await page.locator('.workspace__grid').waitFor();

    // M while playing lands on the beat heard.
    await page.locator('.transport__play').click();
    await page.waitForTimeout(1300);
    await page.keyboard.press('m');
    await page.locator('.transport__play').click();
    await expect.poll(async () => (await times(page)).length, { timeout: 10_000 }).toBe(4);
    expect((await times(page)).filter(onBeat)).toHaveLength(2);

    // A dot dragged to the middle of a beat lands on the nearest beat.
    const dot = page.locator('.marker-anchor').first();
    const dotBox = (await dot.boundingBox())!;
    const area = (await page.locator('.workspace').boundingBox())!;
    await page.mouse.move(dotBox.x + dotBox.width / 2, dotBox.y + dotBox.height / 2);
    await page.mouse.down();
    await page.mouse.move(area.x + (area.width * 20.75) / 40, dotBox.y + dotBox.height / 2, {
      steps: 20,
    });
    await page.mouse.up();
    await expect
      .poll(
        async () =>
          (await times(page)).some((time) => Math.abs(time - 20.75) < 0.3 && onBeat(time)),
        {
          timeout: 10_000,
        },
      )
      .toBe(true);

    // The grid is part of the board: after a reload it is there without another search.
    await expect
      .poll(async () => (await readOpenBoard(page)) as unknown as { beatGrid?: unknown })
      .toHaveProperty('beatGrid');
    await page.reload();
    await page.locator('.top-bar').waitFor();
    expect(await beatChip(page)).toMatch(/^120 BPM · \d\/4$/);
  } finally {
    await context.close();
    await server.close();
  }
}, 90_000);

test('×2, ÷2 and "Bar 1 starts here" fix the grid in one step each, and the beats export reads back', async () => {
  const server = await startStaticServer();
  const { context } = await launchPersistent(undefined, { width: 1180, height: 720 });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${server.origin}/index.html`);
    await page.evaluate(() => localStorage.setItem('shotmark-grid', 'shown'));
    await page.reload();
    await page.locator('.app-shell input[type=file]').setInputFiles({
      name: 'metronome.wav',
      mimeType: 'audio/wav',
      buffer: makeClickTrack({ bpm: BPM, seconds: 40 }),
    });
    await expect.poll(() => beatChip(page), { timeout: 30_000 }).toMatch(/^120 BPM/);
    const menuItem = async (parent: string, label: string) => {
      await page.getByRole('button', { name: 'More' }).click();
      await page.getByRole('menuitem', { name: new RegExp(`^${parent}`) }).click();
      const literal = label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      await page.getByRole('menuitem', { name: new RegExp(`^${literal}`) }).click();
    };
    // The menu fits the smallest window, its grid submenu open.
    await page.getByRole('button', { name: 'More' }).click();
    await page.getByRole('menuitem', { name: /^Fix the grid/ }).click();
    const menuBottom = await page
      .locator('#export-more-menu')
      .evaluate((menu) => menu.getBoundingClientRect().bottom);
    expect(menuBottom).toBeLessThanOrEqual(720);
    await page.screenshot({ path: '/tmp/shotmark-grid-menu.png' });
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');

    await menuItem('Fix the grid', 'Double the tempo');
    await expect.poll(() => beatChip(page)).toMatch(/^240 BPM/);
    await page.keyboard.press('Control+z');
    await expect.poll(() => beatChip(page)).toMatch(/^120 BPM/);
    await menuItem('Fix the grid', 'Halve the tempo');
    await expect.poll(() => beatChip(page)).toMatch(/^60 BPM/);
    await page.keyboard.press('Control+z');

    // Bar 1 at a cue planted on the second beat of a bar (11 s): the bars count from there.
    await pressBand(page, 11 / 40);
    await expect.poll(() => page.locator('.status-chip-inline').textContent()).toBe('1 cues');
    await page
      .locator('.marker-callout')
      .first()
      .click({ position: { x: 5, y: 5 } });
    await menuItem('Fix the grid', 'Bar 1 starts at the selected cue');
    await expect
      .poll(() => page.locator('.top-bar__status-rail .status-rail__text').first().textContent())
      .toBe('Bar 1 starts at that beat now.');

    // A right-click on the grid's ruler, above the band, offers the same at the beat pressed.
    await page.keyboard.press('Control+z');
    const area = (await page.locator('.workspace').boundingBox())!;
    const bars = (await page.locator('.workspace__grid-bars').boundingBox())!;
    await page.mouse.click(area.x + (area.width * 13) / 40, bars.y - 8, { button: 'right' });
    await page.getByRole('menuitem', { name: /^Bar 1 starts here/ }).click();
    await expect
      .poll(() => page.locator('.top-bar__status-rail .status-rail__text').first().textContent())
      .toBe('Bar 1 starts at that beat now.');
    expect(await page.locator('.status-chip-inline').textContent()).toBe('1 cues');

    const download = page.waitForEvent('download');
    await menuItem('Export the grid', 'Beat grid (Audacity labels)');
    const file = await download;
    expect(file.suggestedFilename()).toBe('metronome-shotmark-beats.txt');
    const path = await file.path();
    const lines = (await import('node:fs')).readFileSync(path, 'utf8').trim().split('\n');
    const labels = lines.map((line) => line.split('\t'));
    expect(labels.every(([start, end]) => start === end && /^\d+\.\d{6}$/.test(start!))).toBe(true);
    // The beat right-clicked is where bar 1 starts now.
    const first = labels.find(([, , name]) => name === '1.1')!;
    expect(Math.abs(Number(first[0]) - 13)).toBeLessThan(0.03);
  } finally {
    await context.close();
    await server.close();
  }
}, 90_000);
