import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { launchApp, stopAll, type AppProcess } from './support/app-process';
import { quitApp, startApp, waitForPage } from './support/launch';
import { TEST_BINARY } from './support/paths';
import { makeProfile, type Profile } from './support/profile';
import { fillUp, mountTmpfs, moveProfileInto, remountReadOnly, unmountAll } from './support/mounts';
import { pressKeys, sleep, waitForWindowsTitled } from './support/x11';

/**
 * The web engine's folders are looked at before it starts. Where it could not start, a dialog
 * says why and the program ends with status 1, leaving no process; where it can start but keep
 * nothing, the page says so. The folders are made real with file systems mounted for the test.
 */

/** The processes of a process group (the app's own, when launched detached). */
function groupProcesses(pgid: number): string[] {
  const out = execFileSync('ps', ['-e', '-o', 'pgid=,pid=,comm='], { encoding: 'utf8' });
  return out
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter(([group]) => Number(group) === pgid)
    .map(([, pid, name]) => `${pid} ${name}`);
}

async function expectCannotStart(app: AppProcess, sentence: string): Promise<void> {
  const [dialog] = await waitForWindowsTitled('^Shotmark cannot start$', 'Shotmark cannot start', app.pid);
  expect(app.stderr).toEqual([sentence]);
  // Nothing of the web engine was started: the program is alone in its group.
  expect(groupProcesses(app.pid)).toEqual([`${app.pid} shotmark-test`]);
  await sleep(300);
  await pressKeys(dialog!, 'Return');
  expect(await app.waitForExit()).toEqual({ code: 1, signal: null });
  expect(groupProcesses(app.pid)).toEqual([]);
}

afterEach(async () => {
  await stopAll();
  await unmountAll();
});

describe('starting with data folders the web engine cannot use', () => {
  it('a full disk: a dialog says which, the program ends with status 1 and leaves no process', async () => {
    const profile = makeProfile('full-disk');
    const disk = join(profile.root, 'disk');
    await mountTmpfs(disk, 1024 * 1024);
    moveProfileInto(profile, disk);
    // Where no runtime folder is set, the engine's sandbox puts its files in the cache folder.
    delete profile.env.XDG_RUNTIME_DIR;
    fillUp(disk);
    const app = launchApp(TEST_BINARY, { profile, detached: true });
    await expectCannotStart(
      app,
      `Shotmark cannot start: the disk that holds ${profile.cacheDir} is full. Free some space on it, then start Shotmark again.`,
    );
  });

  it('a file where the data folder goes: the same, naming the folder', async () => {
    const profile = makeProfile('blocked-data');
    writeFileSync(join(profile.dataDir, 'shotmark'), 'not a folder');
    const app = launchApp(TEST_BINARY, { profile, detached: true });
    await expectCannotStart(
      app,
      `Shotmark cannot start: its data folder ${join(profile.dataDir, 'shotmark')} cannot be made, because a file stands in its place. Move that file away, then start Shotmark again.`,
    );
  });

  it('a read-only home: the window runs, and the banner says nothing will be kept and why', async () => {
    const profile: Profile = makeProfile('read-only');
    const disk = join(profile.root, 'disk');
    await mountTmpfs(disk, 16 * 1024 * 1024);
    moveProfileInto(profile, disk);
    await remountReadOnly(disk);
    const runtime = join(profile.root, 'run');
    mkdirSync(runtime, { mode: 0o700 });
    profile.env.XDG_RUNTIME_DIR = runtime;

    const running = await startApp(profile);
    const sentence = `Shotmark cannot save boards: its data folder ${join(profile.dataDir, 'shotmark')} is read-only. Nothing you do here will be kept.`;
    await waitForPage(
      running,
      `return document.querySelector('.error-banner')?.textContent === ${JSON.stringify(sentence)};`,
      20_000,
    );
    // The host prints the page's answer once it has it back, a moment after the banner shows.
    const answered = `shotmarkHost: {"request":"storageUnavailable","text":${JSON.stringify(sentence)}} -> shown`;
    for (let wait = 0; wait < 50 && !running.app.stdout.includes(answered); wait += 1) await sleep(100);
    expect(running.app.stdout).toContain(answered);
    expect(await quitApp(running)).toBe(0);
  });
});
