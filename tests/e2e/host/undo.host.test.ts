import { afterEach, describe, expect, it } from 'vitest';
import { SCENE_FILE_NAME, seedStoryboardDraft } from '../../../scripts/storyboard-scene.mjs';
import { stopAll } from './support/app-process';
import { quitApp, reloadPage, startApp, waitForPage, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';
import { pressKeys, sleep, typeText } from './support/x11';
import { CUES_DRAWN } from '../support/workArea';

/**
 * Ctrl+Z in the real window goes through the menu's accelerator: the host asks the page, which
 * takes back a board step when no text field has focus and leaves a focused note's typing to
 * the web engine's own undo.
 */

const CUE_COUNT = `return ${CUES_DRAWN};`;

async function startWithBoard(): Promise<RunningApp> {
  const running = await startApp(makeProfile('undo'));
  const options = { theme: 'dark', fileName: SCENE_FILE_NAME, selectedId: 'scene-02' };
  await running.channel.run(
    `await (${seedStoryboardDraft.toString()})(${JSON.stringify(options)}); return true;`,
  );
  await reloadPage(running);
  await waitForPage(running, `return ${CUES_DRAWN} === 12;`, 20_000);
  return running;
}

async function cueCountBecomes(running: RunningApp, count: number): Promise<void> {
  await waitForPage(running, `return ${CUES_DRAWN} === ${count};`, 5000);
}

afterEach(() => stopAll());

describe('undo through the real accelerator', () => {
  it('takes back one board step per Ctrl+Z, and Shift+Ctrl+Z redoes it', async () => {
    const running = await startWithBoard();
    // The board has focus: the selected cue goes, then the next one.
    await pressKeys(running.windowId, 'Delete');
    await cueCountBecomes(running, 11);
    await pressKeys(running.windowId, 'Right', 'Delete');
    await cueCountBecomes(running, 10);

    await pressKeys(running.windowId, 'ctrl+z');
    await cueCountBecomes(running, 11);
    // Exactly one step: a second handler of the same key would have brought back both cues.
    await sleep(500);
    expect(await running.channel.run<number>(CUE_COUNT)).toBe(11);
    expect(
      await running.channel.run<string>(
        `return document.querySelector('.status-rail__text')?.textContent ?? '';`,
      ),
    ).toMatch(/^Undid delete of the cue at /);

    await pressKeys(running.windowId, 'ctrl+shift+z');
    await cueCountBecomes(running, 10);
    expect(await quitApp(running)).toBe(0);
  });

  it('in a note being typed, Ctrl+Z undoes the typing and leaves the board alone', async () => {
    const running = await startWithBoard();
    await pressKeys(running.windowId, 'Return');
    await waitForPage(running, `return document.activeElement?.classList.contains('marker-callout__editor') === true;`, 5000);
    const before = await running.channel.run<string>(`return document.activeElement.value;`);
    await pressKeys(running.windowId, 'ctrl+End');
    await typeText(' xyz');
    await waitForPage(running, `return document.activeElement.value.endsWith(' xyz');`, 5000);

    await pressKeys(running.windowId, 'ctrl+z');
    // The web engine's own undo of the typing (the editor puts its caret back after every
    // change, so each typed character is a step of its own there).
    const typed = `${before} xyz`;
    await waitForPage(
      running,
      `const value = document.activeElement.value;
       return value.length < ${typed.length} && ${JSON.stringify(typed)}.startsWith(value) &&
         value.startsWith(${JSON.stringify(before)});`,
      5000,
    );
    expect(await running.channel.run<number>(CUE_COUNT)).toBe(12);
    expect(
      await running.channel.run<string>(
        `return document.querySelector('.status-rail__text')?.textContent ?? '';`,
      ),
    ).not.toMatch(/^Undid /);
    expect(await quitApp(running)).toBe(0);
  });
});
