import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { THEMES } from '../../../ui/model/types';
import { measureBoard } from '../support/boardBoxes';
import { expectClearBoard } from '../support/clearBoard';
import { realisticBoard } from '../support/realisticBoard';
import { stopAll } from './support/app-process';
import { startWithBoard } from './support/board-app';
import { clickButton, quitApp, waitForPage, type RunningApp } from './support/launch';
import { HOST_SHOTS_DIR, pngSize, shootWindow } from './support/window-shot';
import { x11Tool } from './support/x11';

/**
 * A director's 60-note board on a 4-minute song in the real host window at its default size:
 * no card over another card or the band, and no cue dot on a card, measured from the boxes
 * WebKitGTK laid out; then pictures of the board in every theme, written to
 * SHOTMARK_HOST_SHOTS (default /tmp/shotmark-host-shots) for a person to look at.
 */
const board = realisticBoard(60);

afterEach(stopAll);

/** Starts the app in a fresh profile with the board restored from its stored draft. */
async function openBoard(label: string): Promise<RunningApp> {
  const running = await startWithBoard(label, board);
  await waitForPage(running, `return !!document.querySelector('.top-bar .theme-switcher');`, 20_000);
  // No card shows a hover state under a pointer left over the window.
  await x11Tool('xdotool', ['mousemove', '1919', '1079']);
  return running;
}

const measure = (running: RunningApp) =>
  measureBoard((expression) => running.channel.run(`return ${expression};`), board.markers, 30_000);

describe('a 60-note board in the host window', () => {
  it('at the default size, no card lies over another card or the band, and no dot on a card', async () => {
    const running = await openBoard('board-overlap');
    expect(running.loaded.innerWidth).toBe(1600);
    const figures = await measure(running);
    process.stdout.write(
      `60-note board at ${running.loaded.innerWidth} × ${running.loaded.innerHeight} (page): ` +
        `card-on-card ${Math.round(figures.cardOnCard)} px², card-on-band ` +
        `${Math.round(figures.cardOnBand)} px², dots on cards ${figures.dotsOnCards}, first line ` +
        `in full ${figures.firstLinesInFull} / ${figures.notes}, cards ${figures.cards}, chips ` +
        `${figures.chips}\n`,
    );
    expectClearBoard(figures);
    expect(await quitApp(running)).toBe(0);
  });

  it('pictures in every theme', async () => {
    mkdirSync(HOST_SHOTS_DIR, { recursive: true });
    const running = await openBoard('board-shots');
    const written: string[] = [];
    for (const theme of THEMES) {
      // Switch the way a user does, with a click on the top bar's theme tab.
      const label = theme[0]!.toUpperCase() + theme.slice(1);
      await clickButton(running, label, '.top-bar .theme-switcher');
      await waitForPage(
        running,
        `return document.querySelector('.app-shell').classList.contains('theme--${theme}');`,
      );
      // The pressed tab keeps no focus ring in the picture.
      await running.channel.run('document.activeElement?.blur(); return true;');
      const path = join(HOST_SHOTS_DIR, `board-60-notes-${theme}.png`);
      await shootWindow(running, path);
      expect(pngSize(path)).toEqual({ width: 1600, height: 960 });
      written.push(path);
    }
    process.stdout.write(`Pictures of the 60-note board in ${HOST_SHOTS_DIR}:\n  ${written.join('\n  ')}\n`);
    expect(await quitApp(running)).toBe(0);
  });
});
