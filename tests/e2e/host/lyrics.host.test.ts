import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { CHOOSE_SONG } from './support/choose-file';
import { clickButton, quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { downloadedNames, makeProfile } from './support/profile';
import { pressKeys, sleep } from './support/x11';

const LYRICS = ['Neon on the wet road', 'We drive until the morning', 'And never look back'];
const NOTES_NOW = `[...document.querySelectorAll('.marker-callout__preview')].map((el) => el.textContent)`;
const NOTES = `return ${NOTES_NOW};`;
const NEXT_LINE = `return document.querySelector('.lyric-queue__line')?.textContent ?? null;`;
const STATUS = `return document.querySelector('.status-rail__text')?.textContent ?? '';`;

/** Page script: clicks the More menu's item whose label is `label`. */
const MENU_ITEM = (label: string) => `
  document.querySelector('.export-menu-button').click();
  await new Promise((resolve) => setTimeout(resolve, 50));
  const item = [...document.querySelectorAll('#export-more-menu [role="menuitem"]')].find(
    (el) => el.querySelector('span')?.textContent === ${JSON.stringify(label)},
  );
  item.click();
  return true;`;

describe('lyrics in the desktop app', () => {
  const profile = makeProfile('lyrics');
  let running: RunningApp;

  beforeAll(async () => {
    running = await startApp(profile);
    await running.channel.run(CHOOSE_SONG('Night Drive.wav', makeWav({ seconds: 60 })));
    await waitForPage(running, `return !!document.querySelector('.export-menu-button');`, 20_000);
  });

  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('three pasted lines are tapped on with M during playback, and an undo puts the last back', async () => {
    await running.channel.run(MENU_ITEM('Paste lyrics…'));
    await waitForPage(running, `return !!document.querySelector('.lyrics-dialog__text');`);
    await running.channel.run(`
      const field = document.querySelector('.lyrics-dialog__text');
      field.value = ${JSON.stringify(LYRICS.join('\n'))};
      field.dispatchEvent(new Event('input', { bubbles: true }));
      return true;`);
    await clickButton(running, 'Add 3 lines');
    await waitForPage(running, `${NEXT_LINE.replace('return ', 'const next = ')} return next === ${JSON.stringify(LYRICS[0])};`);

    await clickButton(running, 'Play');
    await waitForPage(running, `return document.querySelector('.transport__play')?.textContent === 'Pause';`);
    await running.channel.run(`document.activeElement?.blur(); return true;`);
    for (let line = 0; line < 3; line += 1) {
      await sleep(400);
      await pressKeys(running.windowId, 'm');
    }
    await waitForPage(running, `return ${NOTES_NOW}.length === 3;`, 10_000);
    expect(await running.channel.run<string[]>(NOTES)).toEqual(LYRICS);
    await clickButton(running, 'Pause');

    await pressKeys(running.windowId, 'ctrl+z');
    await waitForPage(running, `${NEXT_LINE.replace('return ', 'const next = ')} return next === ${JSON.stringify(LYRICS[2])};`);
    expect(await running.channel.run<string[]>(NOTES)).toEqual(LYRICS.slice(0, 2));
  }, 60_000);

  it('the Lyrics (LRC) export lands in Downloads and reads back as the notes already on the board', async () => {
    await running.channel.run(MENU_ITEM('Lyrics (LRC)'));
    const name = 'Night Drive-shotmark.lrc';
    const deadline = Date.now() + 20_000;
    while (!downloadedNames(profile).includes(name) || statSync(join(profile.downloadDir, name)).size === 0) {
      if (Date.now() > deadline) throw new Error(`${name} did not land`);
      await sleep(200);
    }
    const lrc = readFileSync(join(profile.downloadDir, name), 'utf8');
    const lines = lrc.trim().split('\n');
    expect(lines[0]).toBe('[ti:Night Drive]');
    expect(lines.slice(1).map((line) => line.replace(/^\[\d\d:\d\d\.\d\d\]/, ''))).toEqual(LYRICS.slice(0, 2));
    // Read back into the same board: both lines are notes it holds already.
    await running.channel.run(`
      const bytes = new TextEncoder().encode(${JSON.stringify(lrc)});
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], ${JSON.stringify(name)}, { type: 'text/plain' }));
      const input = document.querySelector('#import-notes-file');
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;`);
    await waitForPage(running, `${STATUS.replace('return ', 'const status = ')} return status.includes('already on the board');`, 10_000);
  }, 60_000);
});
