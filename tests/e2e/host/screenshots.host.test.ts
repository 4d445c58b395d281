import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { THEMES } from '../../../ui/model/types';
import {
  SCENE_FILE_NAME,
  SELECTED_NOTE_ID,
  seedStoryboardDraft,
} from '../../../scripts/storyboard-scene.mjs';
import { stopAll } from './support/app-process';
import {
  clickButton,
  clickElement,
  quitApp,
  reloadPage,
  startApp,
  waitForPage,
  type RunningApp,
} from './support/launch';
import { START_PANEL_TEXT } from './support/paths';
import { makeProfile } from './support/profile';
import { HOST_SHOTS_DIR, pngSize, shootWindow } from './support/window-shot';
import { CUES_DRAWN } from '../support/workArea';

/**
 * Pictures of the real host window (menu bar included) in every theme: the start panel and a
 * restored twelve-card storyboard with the selected card's tone picker open. They are written
 * to SHOTMARK_HOST_SHOTS (default /tmp/shotmark-host-shots) for a person to look at.
 */

/** A picture of the window showing the page as it is now (see shootWindow). */
async function shoot(running: RunningApp, name: string): Promise<string> {
  const path = join(HOST_SHOTS_DIR, `${name}.png`);
  await shootWindow(running, path);
  return path;
}

afterEach(stopAll);

describe('screenshots of the real host window', () => {
  mkdirSync(HOST_SHOTS_DIR, { recursive: true });

  it.each(THEMES)('%s: start panel and a restored storyboard with twelve cards', async (theme) => {
    const running = await startApp(makeProfile(`shots-${theme}`));
    await waitForPage(
      running,
      `return document.body.innerText.includes(${JSON.stringify(START_PANEL_TEXT)});`,
    );
    // Choose the theme the way a user does, with a click on its button.
    const label = theme[0]!.toUpperCase() + theme.slice(1);
    await clickButton(running, label);
    await waitForPage(
      running,
      `return document.querySelector('.app-shell').classList.contains('theme--${theme}');`,
    );
    const start = await shoot(running, `start-${theme}`);
    expect(pngSize(start)).toEqual({ width: 1600, height: 960 });

    const options = { theme, fileName: SCENE_FILE_NAME, selectedId: SELECTED_NOTE_ID };
    await running.channel.run(
      `await (${seedStoryboardDraft.toString()})(${JSON.stringify(options)}); return true;`,
    );
    await reloadPage(running);
    await waitForPage(
      running,
      `return ${CUES_DRAWN} === 12 &&
         !!document.querySelector('.marker-callout.is-selected');`,
      20_000,
    );
    await clickElement(running, '.marker-callout.is-selected .marker-callout__tone-button');
    await waitForPage(running, `return !!document.querySelector('.marker-callout__tone-popover');`);
    const storyboard = await shoot(running, `storyboard-${theme}`);
    expect(pngSize(storyboard)).toEqual({ width: 1600, height: 960 });
    expect(await quitApp(running)).toBe(0);
  });
});
