import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import readExcelFile from 'read-excel-file/node';
import { afterEach, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import {
  clickButton,
  clickElement,
  quitApp,
  startApp,
  waitForPage,
  type RunningApp,
} from './support/launch';
import { makeProfile } from './support/profile';
import { CHOOSE_SONG } from './support/choose-file';
import {
  READ_STORED_DRAFT,
  SAVED_IN_PAGE_FORM,
  SEED_SINGLE_RECORD_DRAFT,
} from './support/stored-draft';
import { pressKeys, typeText } from './support/x11';

/** Page script: the notes of the stored draft. */
const STORED_NOTES = `
  const draft = ${READ_STORED_DRAFT};
  return draft ? draft.markers.map((marker) => marker.note) : null;`;

const CUE_COUNT = `return Number.parseInt(document.querySelector('.status-chip-inline')?.textContent ?? '', 10);`;

const VIEW = `
  const text = (selector) => document.querySelector(selector)?.textContent ?? null;
  return {
    status: text('.status-rail__text'),
    fileName: text('.transport__meta strong'),
    notes: [...document.querySelectorAll('.marker-callout')].map(
      (card) => card.querySelector('.marker-callout__preview')?.textContent ?? null,
    ),
    theme: [...document.querySelector('.app-shell').classList].find((c) => c.startsWith('theme--')),
  };`;

async function plantCueAt(running: RunningApp, fraction: number): Promise<void> {
  const before = await running.channel.run<number>(CUE_COUNT);
  // A first press may only clear the selection.
  for (let attempt = 0; attempt < 3; attempt += 1) {
    await clickElement(running, '.workspace', { x: fraction, y: 0.5 });
    const planted = await waitForPage<boolean>(
      running,
      `${CUE_COUNT.replace('return ', 'const count = ')} return count === ${before + 1};`,
      3000,
    ).catch(() => false);
    if (planted) return;
  }
  throw new Error('pressing the waveform planted no cue');
}

afterEach(stopAll);

describe('the storyboard draft across a real restart of the host', () => {
  it('auto-saves a song and a typed cue, restores them with the theme after Quit and a new start, and exports them', async () => {
    const profile = makeProfile('draft');
    const first = await startApp(profile);
    await first.channel.run(CHOOSE_SONG('night-drive.wav', makeWav({ seconds: 6 })));
    await waitForPage(first, `return !!document.querySelector('.top-bar .theme-switcher');`);

    await clickButton(first, 'Future', '.top-bar .theme-switcher');
    await plantCueAt(first, 0.25);
    await clickElement(first, '.marker-callout__editor');
    await typeText('abc wide shot');
    await pressKeys(first.windowId, 'Return');

    // Armed at 16 points; written 900 ms after the last change.
    const stored = await waitForPage<string[]>(
      first,
      `const notes = await (async () => { ${STORED_NOTES} })();
       return notes && notes.length === 1 && notes[0] === 'abc wide shot' && notes;`,
      20_000,
    );
    expect(stored).toEqual(['abc wide shot']);
    expect(await quitApp(first)).toBe(0);

    const second = await startApp(profile);
    const view = await waitForPage<{ status: string; notes: string[] }>(
      second,
      `const view = (() => { ${VIEW} })(); return view.notes.length > 0 && view;`,
      20_000,
    );
    expect(view).toEqual({
      status: 'Restored your last storyboard draft for night-drive.wav.',
      fileName: 'night-drive.wav',
      notes: ['abc wide shot'],
      theme: 'theme--future',
    });

    // The restored song plays in the real engine (GStreamer, autoplay allowed for the app).
    await clickElement(second, '.transport__play');
    await waitForPage(
      second,
      `const audio = document.querySelector('audio');
       return !!audio && !audio.paused && audio.currentTime > 0.2;`,
      15_000,
    );

    // The page's own text export goes through the host's download path. (WebKit's decoder
    // reports this 6 s file as a hair under 6 s, which the clock truncates to 0:05.99.)
    await clickButton(second, 'Text', '.top-bar');
    const exported = join(profile.downloadDir, 'night-drive-shotmark-notes.txt');
    await expect.poll(() => existsSync(exported), { timeout: 15_000 }).toBe(true);
    await expect
      .poll(() => readFileSync(exported, 'utf8'), { timeout: 5000 })
      .toMatch(
        /^Shotmark Notes\nAudio File: night-drive\.wav\nDuration: 0:0(?:5\.99|6\.00)\n\n1\. 0:0\d\.\d\d {2}abc wide shot\n$/,
      );

    // The workbook is zipped in WebKit's page too, and reads back as one sheet with one note.
    await clickButton(second, 'Excel', '.top-bar');
    const workbook = join(profile.downloadDir, 'night-drive-shotmark-notes.xlsx');
    await expect.poll(() => existsSync(workbook), { timeout: 15_000 }).toBe(true);
    // A file still being written does not read yet.
    const readWorkbook = () => readExcelFile(readFileSync(workbook)).catch(() => null);
    await expect.poll(readWorkbook, { timeout: 5000 }).not.toBeNull();
    const [sheet] = (await readWorkbook())!;
    expect(sheet!.sheet).toBe('Cue Notes');
    expect(sheet!.data.map((row) => row.slice(0, 2).concat(row.slice(3)))).toEqual([
      ['Index', 'Timestamp', 'Note', 'Audio'],
      [1, expect.stringMatching(/^0:0\d\.\d\d$/), 'abc wide shot', 'night-drive.wav'],
    ]);
    expect(await quitApp(second)).toBe(0);
  });

  it('a draft in the single-record form of earlier versions, restored in a window without focus, still plays after the first auto-save rewrote its record', async () => {
    const profile = makeProfile('draft-single-record');
    const seeding = await startApp(profile);
    await seeding.channel.run(
      SEED_SINGLE_RECORD_DRAFT(makeWav({ seconds: 6 }), {
        fileName: 'old-form.wav',
        duration: 6,
        note: 'old form',
        peakCount: 400,
      }),
    );
    expect(await quitApp(seeding)).toBe(0);

    // Nothing focuses the new window, so WebKit draws about one frame a second: the page's
    // first auto-save after the restore (900 ms), which rewrites the draft's record, comes before
    // the board's second frame.
    const second = await startApp(profile);
    await waitForPage(
      second,
      `if (document.querySelectorAll('.marker-callout').length !== 1) return false;
       ${SAVED_IN_PAGE_FORM}`,
      20_000,
    );
    // The song the player was given can still be opened after that save rewrote the draft's
    // record: a second player opens it afresh here. (WebKit deletes the stored copy of a
    // rewritten record's song, so a song read together with the draft would fail to open; the
    // app's own player opens it late on a busy machine, and reads a long song for seconds.)
    const reopened = await second.channel.run<string>(
      `const player = new Audio(document.querySelector('audio').src);
       player.muted = true;
       return await new Promise((resolve) => {
         player.onplaying = () => resolve('playing');
         player.onerror = () => resolve('error ' + (player.error && player.error.code));
         player.play().catch((error) => resolve(String(error)));
         setTimeout(() => resolve('no answer'), 10000);
       });`,
    );
    expect(reopened).toBe('playing');
    await second.channel.run(`document.querySelector('.transport__play').click(); return true;`);
    await waitForPage(
      second,
      `const audio = document.querySelector('audio');
       return !!audio && !audio.paused && audio.currentTime > 0.2;`,
      15_000,
    );
    expect(await quitApp(second)).toBe(0);
  });
});
