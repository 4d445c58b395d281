import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import {
  SCENE_FILE_NAME,
  SELECTED_NOTE_ID,
  seedStoryboardDraft,
} from '../../../scripts/storyboard-scene.mjs';
import { stopAll } from './support/app-process';
import {
  clickElement,
  quitApp,
  reloadPage,
  startApp,
  waitForPage,
  type RunningApp,
} from './support/launch';
import { START_PANEL_TEXT } from './support/paths';
import { makeProfile } from './support/profile';
import { captureWindow, sleep, windowGeometry, x11Tool } from './support/x11';

/**
 * Pictures of the real host window (menu bar included) in every theme: the start panel and a
 * restored twelve-card storyboard with the selected card's tone picker open. They are written
 * to SHOTMARK_HOST_SHOTS (default /tmp/shotmark-host-shots) for a person to look at.
 */
const SHOTS_DIR = process.env.SHOTMARK_HOST_SHOTS ?? '/tmp/shotmark-host-shots';
const THEMES = ['contrast', 'future', 'dark'] as const;

function pngSize(path: string): { width: number; height: number } {
  const png = readFileSync(path);
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

/** The colour of one pixel of a picture as "r,g,b". */
async function pixelAt(path: string, x: number, y: number): Promise<string> {
  const out = await x11Tool('convert', [path, '-crop', `1x1+${x}+${y}`, '-format', '%[pixel:p{0,0}]', 'info:']);
  return (out.match(/\d+/g) ?? []).slice(0, 3).join(',');
}

const SENTINEL = '1,254,3';

/**
 * A picture of the window showing the page as it is now. The X window shows the web view's
 * frames with a lag (many seconds before the first frame on a busy machine with software
 * rendering), so a marker pixel is put in the page's corner, pictures are taken until it shows,
 * then it is removed and pictures are taken until it is gone: that frame has everything.
 */
async function shoot(running: RunningApp, name: string): Promise<string> {
  // Park the pointer off the window so no hover state shows, and let transitions settle.
  await x11Tool('xdotool', ['mousemove', '1919', '1079']);
  await sleep(500);
  const path = join(SHOTS_DIR, `${name}.png`);
  const window = await windowGeometry(running.windowId);
  const pageTop = window.height - running.loaded.innerHeight;
  const capture = async (): Promise<string> => {
    await captureWindow(running.windowId, path);
    return pixelAt(path, 1, pageTop + 1);
  };
  const until = async (done: (pixel: string) => boolean, timeoutMs: number): Promise<void> => {
    const deadline = Date.now() + timeoutMs;
    let pixel = await capture();
    while (!done(pixel)) {
      if (Date.now() > deadline) throw new Error(`${name}: the window still shows ${pixel}`);
      await sleep(400);
      pixel = await capture();
    }
  };
  await running.channel.run(`
    const marker = document.createElement('div');
    marker.id = 'host-e2e-sentinel';
    marker.style.cssText =
      'position:fixed;left:0;top:0;width:4px;height:4px;z-index:2147483647;background:rgb(${SENTINEL})';
    document.body.append(marker);
    return true;`);
  await until((pixel) => pixel === SENTINEL, 90_000);
  await running.channel.run(`document.getElementById('host-e2e-sentinel').remove(); return true;`);
  await until((pixel) => pixel !== SENTINEL, 30_000);
  return path;
}

afterEach(stopAll);

describe('screenshots of the real host window', () => {
  mkdirSync(SHOTS_DIR, { recursive: true });

  it.each(THEMES)('%s: start panel and a restored storyboard with twelve cards', async (theme) => {
    const running = await startApp(makeProfile(`shots-${theme}`));
    await waitForPage(
      running,
      `return document.body.innerText.includes(${JSON.stringify(START_PANEL_TEXT)});`,
    );
    // Choose the theme the way a user does, with a click on its button.
    const label = theme[0]!.toUpperCase() + theme.slice(1);
    await running.channel.run(`
      const button = [...document.querySelectorAll('button')].find(
        (b) => b.textContent.trim() === ${JSON.stringify(label)},
      );
      button.setAttribute('data-host-e2e', 'theme');
      return true;`);
    await clickElement(running, '[data-host-e2e=theme]');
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
      `return document.querySelectorAll('.marker-callout').length === 12 &&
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
