import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import {
  FakeDesktop,
  readNotification,
  startPrivateBus,
  type Notification,
} from './support/fake-desktop';
import { quitApp, startApp, type RunningApp } from './support/launch';
import { makeProfile, type Profile } from './support/profile';
import { sleep } from './support/x11';

/** Page script: saves `text` the way every export of the page does, through a download link. */
const EXPORT = (name: string, text: string): string => `
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([${JSON.stringify(text)}], { type: 'text/plain' }));
  link.download = ${JSON.stringify(name)};
  document.body.append(link);
  link.click();
  link.remove();
  return true;`;

const NAME = 'night-drive-shotmark-notes.txt';

/** A user whose download folder is ~/Downloads, as on most desktops. */
function desktopUser(): { profile: Profile; downloads: string } {
  const profile = makeProfile('notice');
  const downloads = join(profile.home, 'Downloads');
  mkdirSync(downloads);
  writeFileSync(join(profile.configDir, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  profile.env.XDG_DOWNLOAD_DIR = downloads;
  return { profile, downloads };
}

async function exportAndWait(running: RunningApp, path: string, name: string, text: string) {
  await running.channel.run(EXPORT(name, text));
  await expect.poll(() => existsSync(path) && readFileSync(path, 'utf8'), { timeout: 15_000 }).toBe(text);
}

const buttonKey = (notification: Notification, label: string): string => {
  const action = notification.actions.find(([, text]) => text === label);
  if (!action) throw new Error(`no "${label}" button in ${JSON.stringify(notification.actions)}`);
  return action[0];
};

/** The file a file: URI names. */
const fileOf = (uri: unknown): string => fileURLToPath(String(uri));

afterEach(stopAll);

describe('where an export went (test build, a private session bus)', () => {
  it('a notification says "Saved {file} in Downloads"; clicking it or its button shows the file in the file manager', async () => {
    const { profile, downloads } = desktopUser();
    await startPrivateBus(profile);
    const desktop = await FakeDesktop.start(profile);
    const running = await startApp(profile);

    await exportAndWait(running, join(downloads, NAME), NAME, 'first\n');
    const first = readNotification(await desktop.waitForCall('Notify'));
    expect(first).toMatchObject({
      summary: `Saved ${NAME} in Downloads`,
      body: '~/Downloads',
      hints: expect.objectContaining({ category: 'transfer.complete' }),
    });
    expect(first.actions.map(([key]) => key)).toContain('default');
    expect(first.actions.map(([, label]) => label)).toContain('Show in Folder');

    // The same name again is saved beside it; the notice names the file as saved and takes the
    // place of the first one, which was not clicked.
    const second = 'night-drive-shotmark-notes (1).txt';
    await exportAndWait(running, join(downloads, second), NAME, 'second\n');
    const next = readNotification(await desktop.waitForCall('Notify', 2));
    expect(next).toMatchObject({ summary: `Saved ${second} in Downloads`, replacesId: first.id });

    desktop.invoke(next.id, buttonKey(next, 'Show in Folder'));
    const shown = await desktop.waitForCall('ShowItems');
    expect((shown.args[0] as string[]).map(fileOf)).toEqual([join(downloads, second)]);

    // A click on the notice itself does the same.
    const workbook = 'night-drive-shotmark-notes.xlsx';
    await exportAndWait(running, join(downloads, workbook), workbook, 'third\n');
    const third = readNotification(await desktop.waitForCall('Notify', 3));
    expect(third.summary).toBe(`Saved ${workbook} in Downloads`);
    desktop.invoke(third.id, 'default');
    const shownAgain = await desktop.waitForCall('ShowItems', 2);
    expect((shownAgain.args[0] as string[]).map(fileOf)).toEqual([join(downloads, workbook)]);

    expect(readFileSync(join(downloads, NAME), 'utf8')).toBe('first\n');
    expect(await quitApp(running)).toBe(0);
    expect(running.app.stderr.filter((line) => line.trim() !== '')).toEqual([]);
  });

  it('with no notification service on the bus, the export still lands and the app stays quiet', async () => {
    const { profile, downloads } = desktopUser();
    await startPrivateBus(profile);
    const running = await startApp(profile);

    await exportAndWait(running, join(downloads, NAME), NAME, 'notes\n');
    // Time for the host to look for a service and give up.
    await sleep(2000);
    expect(running.app.isRunning).toBe(true);
    expect(await running.channel.run<string>('return document.readyState;')).toBe('complete');
    expect(await quitApp(running)).toBe(0);
    expect(running.app.stderr.filter((line) => line.trim() !== '')).toEqual([]);
  });
});
