import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { reloadPage, startApp, waitForPage, type RunningApp } from './support/launch';
import { parseLoaded } from './support/page-channel';
import { webProcesses } from './support/processes';
import { makeProfile } from './support/profile';
import { SAVED_IN_PAGE_FORM, SEED_SINGLE_RECORD_DRAFT } from './support/stored-draft';
import { HOST_SHOTS_DIR } from './support/window-shot';
import { captureWindow, pressKeys, sleep, waitForWindowsTitled, x11Tool } from './support/x11';

/**
 * When the page's web process ends under the app (here: kill -9 of that process alone), the
 * host loads the page again, the page restores its last saved board and the banner says what
 * happened. A page that ends again within 10 s of that is left ended: a message window gives the
 * engine's reason, with Start Again and Quit.
 */

const NOTICE =
  "Shotmark's page stopped unexpectedly and was started again; your board was restored from its last save.";
const STOPPED_AGAIN =
  "Shotmark's page stopped again within 10 seconds of being started again, so it was not started once more. The web engine says the page's process crashed. Your board is kept as it was at its last save.";

/** Page script: the board as drawn, once it has its one card. */
const BOARD_BACK = `
  const cards = [...document.querySelectorAll('.marker-callout')];
  if (cards.length !== 1) return null;
  return {
    banner: document.querySelector('.error-banner')?.textContent ?? null,
    note: cards[0].querySelector('.marker-callout__preview')?.textContent ?? null,
    song: document.querySelector('.transport__meta strong')?.textContent ?? null,
  };`;

/** Starts the app with a board of one note, saved by the page itself. */
async function startWithSavedBoard(label: string): Promise<RunningApp> {
  const running = await startApp(makeProfile(label));
  await running.channel.run(
    SEED_SINGLE_RECORD_DRAFT(makeWav({ seconds: 4 }), {
      fileName: 'kept.wav',
      duration: 4,
      note: 'kept note',
      peakCount: 400,
    }),
  );
  await reloadPage(running, { settled: true });
  await waitForPage(
    running,
    `if (document.querySelectorAll('.marker-callout').length !== 1) return false;
     ${SAVED_IN_PAGE_FORM}`,
    30_000,
  );
  return running;
}

/** The app's one web process, once there is one that is not among `gone`. */
async function liveWebProcess(running: RunningApp, gone: number[] = []): Promise<number> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    const live = webProcesses(running.app.pid).filter((pid) => !gone.includes(pid));
    if (live.length === 1) return live[0]!;
    if (Date.now() > deadline) throw new Error(`web processes: ${JSON.stringify(live)}`);
    await sleep(100);
  }
}

/** Kills the app's web process alone and returns its id. */
async function killWebProcess(running: RunningApp, gone: number[] = []): Promise<number> {
  const pid = await liveWebProcess(running, gone);
  process.kill(pid, 'SIGKILL');
  return pid;
}

const stdoutLines = (running: RunningApp, prefix: string): string[] =>
  running.app.stdout.filter((line) => line.startsWith(prefix));

/** Waits for the page's next load (the test's page channel starts again with it). */
async function nextLoad(running: RunningApp, from: number): Promise<void> {
  const message = await running.app.waitForMessage((m) => m.startsWith('loaded '), { from });
  running.loaded = parseLoaded(message);
}

afterEach(stopAll);

describe('a page whose web process ends under the app', () => {
  it('is loaded again: the board comes back from its last save and the banner says what happened', async () => {
    const running = await startWithSavedBoard('revival');
    const from = running.app.messages.length;
    const killed = await killWebProcess(running);
    await nextLoad(running, from);
    const board = await waitForPage<{ banner: string }>(
      running,
      `const board = (() => { ${BOARD_BACK} })(); return board?.banner && board;`,
      30_000,
    );
    expect(board).toEqual({ banner: NOTICE, note: 'kept note', song: 'kept.wav' });
    expect(stdoutLines(running, 'shotmarkPage: ')).toEqual([
      'shotmarkPage: ended crashed -> start again',
      'shotmarkPage: loaded again',
    ]);
    expect(running.app.stdout).toContain(
      `shotmarkHost: {"request":"notice","text":${JSON.stringify(NOTICE)}} -> shown`,
    );
    expect(await liveWebProcess(running, [killed])).not.toBe(killed);
    await pressKeys(running.windowId, 'ctrl+q');
    expect(await running.app.waitForExit()).toEqual({ code: 0, signal: null });
  });

  it('ending again within 10 s: a message window with the reason and no loop; Start Again and Quit', async () => {
    const running = await startWithSavedBoard('revival-twice');
    const killed = [await killWebProcess(running)];
    // Killed as soon as the page runs in its new process: well within 10 s of the restart.
    await running.app.waitForMessage((m) => m.startsWith('loaded '), {
      from: running.app.messages.length,
    });
    killed.push(await killWebProcess(running, killed));
    let [message] = await waitForWindowsTitled("^Shotmark's page stopped$", 'page stopped', running.app.pid);
    await expect.poll(() => running.app.stderr).toContain(STOPPED_AGAIN);
    // For a person to look at. (There is no window manager to raise it above its main window.)
    mkdirSync(HOST_SHOTS_DIR, { recursive: true });
    await x11Tool('xdotool', ['windowraise', message!]);
    await sleep(500);
    await captureWindow(message!, join(HOST_SHOTS_DIR, 'page-stopped-again.png'));
    // Nothing starts the page again by itself.
    await sleep(3000);
    expect(webProcesses(running.app.pid).filter((pid) => !killed.includes(pid))).toEqual([]);
    expect(stdoutLines(running, 'shotmarkPage: ')).toEqual([
      'shotmarkPage: ended crashed -> start again',
      'shotmarkPage: loaded again',
      'shotmarkPage: ended crashed -> give up',
    ]);

    // Start Again (Alt+S) loads the page once more, and the board comes back.
    const from = running.app.messages.length;
    await pressKeys(message!, 'alt+s');
    await nextLoad(running, from);
    await waitForPage(running, `const board = (() => { ${BOARD_BACK} })(); return board?.banner === ${JSON.stringify(NOTICE)};`, 30_000);

    // Ending again right after that restart gives the message again; Enter presses Quit.
    killed.push(await killWebProcess(running, killed));
    [message] = await waitForWindowsTitled("^Shotmark's page stopped$", 'page stopped', running.app.pid);
    await sleep(300);
    await pressKeys(message!, 'Return');
    expect(await running.app.waitForExit()).toEqual({ code: 0, signal: null });
    expect(stdoutLines(running, 'shotmarkPage: ').slice(3)).toEqual([
      'shotmarkPage: start again (asked)',
      'shotmarkPage: loaded again',
      'shotmarkPage: ended crashed -> give up',
    ]);
  });
});
