import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { TEST_BINARY } from './support/paths';
import { makeProfile } from './support/profile';
import { CHOOSE_SONG } from './support/choose-file';
import { focusWindow, pressKeys, sleep, waitForWindowsTitled } from './support/x11';

/** `shotmark FILE...`: the files named at launch open in the window once its page runs. */

const SONG_SHOWN = (name: string): string =>
  `return document.querySelector('.transport__meta strong')?.textContent === ${JSON.stringify(name)};`;

const BANNER = `return document.querySelector('.error-banner')?.textContent ?? '';`;
const BANNER_SAYS = (text: string): string =>
  `return (document.querySelector('.error-banner')?.textContent ?? '').includes(${JSON.stringify(text)});`;

const hostLines = (running: RunningApp): string[] =>
  running.app.stdout.filter((line) => line.startsWith('shotmarkHost: '));

afterEach(stopAll);

describe('files named on the command line (test build, the real page)', () => {
  it('a song named by a relative path opens as a board; its address then answers 404', async () => {
    const profile = makeProfile('open-song');
    mkdirSync(join(profile.home, 'Music'));
    writeFileSync(join(profile.home, 'Music', 'Night Drive.wav'), makeWav({ seconds: 3 }));
    // Launched from the home folder, as a terminal would.
    const running = await startApp(profile, TEST_BINARY, '', ['Music/Night Drive.wav']);
    await waitForPage(running, SONG_SHOWN('Night Drive.wav'), 20_000);

    const [line] = hostLines(running);
    expect(line).toMatch(/^shotmarkHost: \{.*"name":"Night Drive\.wav".*\} -> opening$/);
    const url = /"url":"([^"]+)"/.exec(line!)![1]!;
    expect(await running.channel.run(`return (await fetch(${JSON.stringify(url)})).status;`)).toBe(404);
    expect(await quitApp(running)).toBe(0);
  });

  it('a missing file and a folder are named in the banner; the app runs on and ends with status 0', async () => {
    const profile = makeProfile('open-missing');
    mkdirSync(join(profile.home, 'Music'));
    const running = await startApp(profile, TEST_BINARY, '', ['gone.wav', 'Music']);
    await expect.poll(() => hostLines(running).length, { timeout: 35_000 }).toBe(2);
    expect(hostLines(running).map((line) => /"text":"([^"]+)"/.exec(line)?.[1])).toEqual([
      `Shotmark could not open ${join(profile.home, 'gone.wav')}: no such file.`,
      `Shotmark could not open ${join(profile.home, 'Music')}: it is a folder.`,
    ]);
    expect(hostLines(running).every((line) => line.endsWith(' -> shown'))).toBe(true);
    // The banner keeps the last sentence.
    await waitForPage(running, BANNER_SAYS(`${join(profile.home, 'Music')}: it is a folder.`));
    expect(await quitApp(running)).toBe(0);
  });

  it('a board file saved with Ctrl+S opens from the command line on a fresh profile, and Ctrl+O lists it', async () => {
    // Saved by the app itself: a song, Ctrl+S, Enter in the Save dialog.
    const first = makeProfile('open-board-save');
    const saving = await startApp(first);
    await saving.channel.run(CHOOSE_SONG('Take Five.wav', makeWav({ seconds: 3 })));
    await waitForPage(saving, SONG_SHOWN('Take Five.wav'), 20_000);
    await pressKeys(saving.windowId, 'ctrl+s');
    const [dialog] = await waitForWindowsTitled('^Save Board$', 'Save Board', saving.app.pid);
    await sleep(1000);
    await focusWindow(dialog!);
    await pressKeys(dialog!, 'Return');
    await expect.poll(() => readdirSync(first.downloadDir), { timeout: 15_000 }).toEqual(['Take Five.shotmark']);
    expect(hostLines(saving)).toContain('shotmarkHost: "saveBoard" -> done');
    expect(await quitApp(saving)).toBe(0);

    const second = makeProfile('open-board');
    const running = await startApp(second, TEST_BINARY, '', [join(first.downloadDir, 'Take Five.shotmark')]);
    await waitForPage(running, SONG_SHOWN('Take Five.wav'), 20_000);
    expect(hostLines(running)).toEqual([
      expect.stringMatching(/^shotmarkHost: \{.*"name":"Take Five\.shotmark".*\} -> opening$/),
    ]);
    expect(await running.channel.run(BANNER)).toBe('');

    // Ctrl+O goes back to the list of boards, where the opened board now is.
    await pressKeys(running.windowId, 'ctrl+o');
    await waitForPage(
      running,
      `return [...document.querySelectorAll('.board-list__row')].some((row) => row.textContent.includes('Take Five'));`,
    );
    expect(hostLines(running)).toContain('shotmarkHost: "showBoards" -> done');
    expect(await quitApp(running)).toBe(0);
  });
});
