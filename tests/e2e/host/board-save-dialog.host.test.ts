import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';
import { focusWindow, pressKeys, sleep, typeText, waitForWindowsTitled, x11Tool } from './support/x11';

/** Page script: downloads `bytes` as `name`, the way the page saves a board file. */
const DOWNLOAD = (name: string, bytes: number[]): string => `
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([new Uint8Array(${JSON.stringify(bytes)})]));
  link.download = ${JSON.stringify(name)};
  document.body.append(link);
  link.click();
  link.remove();
  return true;`;

const BOARD = Array.from({ length: 300 }, (_, i) => (i * 37) % 256);

/** Starts a board download and waits for the Save dialog; returns its window. */
async function downloadBoard(running: RunningApp, name: string): Promise<string> {
  await running.channel.run(DOWNLOAD(name, BOARD));
  const [dialog] = await waitForWindowsTitled('^Save Board$', 'Save Board', running.app.pid);
  // The file chooser fills its folder list after it maps; keys typed before may be lost.
  await sleep(1000);
  await focusWindow(dialog!);
  return dialog!;
}

/** The download's last report from the test build ("finished <path>" or "failed <reason>"). */
async function downloadOutcome(running: RunningApp, from: number): Promise<string> {
  await expect
    .poll(() => running.app.stdout.slice(from).some((l) => /^shotmarkDownload: (finished|failed)/.test(l)), {
      timeout: 15_000,
    })
    .toBe(true);
  return running.app.stdout
    .slice(from)
    .find((l) => /^shotmarkDownload: (finished|failed)/.test(l))!
    .replace('shotmarkDownload: ', '');
}

describe('a board file the page downloads goes through the Save dialog (test build)', () => {
  const profile = makeProfile('save-dialog');
  const remembered = join(profile.configDir, 'shotmark', 'board-folder');
  let running: RunningApp;

  beforeAll(async () => {
    running = await startApp(profile);
  });
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('opens in the download folder the first time with the name proposed; a typed name and Enter save there', async () => {
    const from = running.app.stdout.length;
    const dialog = await downloadBoard(running, 'Night Drive.shotmark');
    // The proposed name's stem is selected: typing replaces it and keeps the extension.
    await typeText('Take two');
    await pressKeys(dialog, 'Return');
    const saved = join(profile.downloadDir, 'Take two.shotmark');
    expect(await downloadOutcome(running, from)).toBe(`finished ${saved}`);
    expect([...readFileSync(saved)]).toEqual(BOARD);
    expect(readdirSync(profile.downloadDir)).toEqual(['Take two.shotmark']);
    expect(readFileSync(remembered, 'utf8')).toBe(`${profile.downloadDir}\n`);
  });

  it('opens in the folder used last, remembered across runs; Enter keeps the proposed name', async () => {
    const boards = join(profile.home, 'Boards');
    mkdirSync(boards);
    writeFileSync(remembered, `${boards}\n`);
    const from = running.app.stdout.length;
    const dialog = await downloadBoard(running, 'Night Drive.shotmark');
    await pressKeys(dialog, 'Return');
    expect(await downloadOutcome(running, from)).toBe(`finished ${join(boards, 'Night Drive.shotmark')}`);
    expect([...readFileSync(join(boards, 'Night Drive.shotmark'))]).toEqual(BOARD);
  });

  it('asks before replacing a file; cancelling the dialog cancels the download and writes nothing', async () => {
    const boards = join(profile.home, 'Boards');
    writeFileSync(join(boards, 'Night Drive.shotmark'), 'older board');
    const from = running.app.stdout.length;
    const dialog = await downloadBoard(running, 'Night Drive.shotmark');
    await pressKeys(dialog, 'Return');
    // GTK asks whether to replace the file; Escape declines, a second Escape cancels the dialog.
    await sleep(700);
    await x11Tool('xdotool', ['key', 'Escape']);
    await sleep(500);
    await pressKeys(dialog, 'Escape');
    expect(await downloadOutcome(running, from)).toMatch(/^failed /);
    expect(readFileSync(join(boards, 'Night Drive.shotmark'), 'utf8')).toBe('older board');
    expect(readdirSync(boards).filter((n) => n.endsWith('.wkdownload'))).toEqual([]);
    expect(existsSync(join(profile.downloadDir, 'Night Drive.shotmark'))).toBe(false);
  });

  it('other downloads still go straight to the download folder', async () => {
    await running.channel.run(DOWNLOAD('night-drive-shotmark-notes.txt', BOARD));
    await expect
      .poll(() => existsSync(join(profile.downloadDir, 'night-drive-shotmark-notes.txt')), { timeout: 15_000 })
      .toBe(true);
  });
});
