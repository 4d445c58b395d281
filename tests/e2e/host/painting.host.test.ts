import { readFileSync, readdirSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp, waitForPage } from './support/launch';
import { makeProfile } from './support/profile';
import { focusWindow } from './support/x11';
import { CHOOSE_SONG } from './support/choose-file';
import { makeWav } from '../support/audio';

/**
 * How the web engine paints: on the virtual display (Xvfb), OpenGL is Mesa's llvmpipe, a
 * rasterizer on the processor, where the engine's graphics-processor painting is several times
 * slower than its processor painting; the app asks for the latter unless the user chose, and
 * draws the page without the engine's compositor, which would redraw the whole window through
 * that OpenGL for every frame. The page is told: its panels do without the backdrop blur, the
 * glows rest where they are (a running animation has the engine draw a frame for every refresh
 * of the display), and what moves while a song plays takes a picture every other frame.
 */
const VARIABLE = 'WEBKIT_SKIA_ENABLE_CPU_RENDERING';

/** Every process started by `pid`, its children's children included. */
function descendants(pid: number): number[] {
  const parents = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The parent is the second field after the command name, which may hold spaces.
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(parent, [...(parents.get(parent) ?? []), Number(entry)]);
    } catch {
      // The process ended while the list was read.
    }
  }
  const found: number[] = [];
  const queue = [pid];
  while (queue.length > 0) {
    for (const child of parents.get(queue.shift()!) ?? []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

/** The value of VARIABLE in the environment of each of the app's web processes. */
function webProcessSettings(pid: number): (string | undefined)[] {
  return descendants(pid)
    .filter((child) => readFileSync(`/proc/${child}/comm`, 'utf8').startsWith('WebKitWebProces'))
    .map((child) =>
      readFileSync(`/proc/${child}/environ`, 'utf8')
        .split('\0')
        .find((entry) => entry.startsWith(`${VARIABLE}=`))
        ?.slice(VARIABLE.length + 1),
    );
}

afterEach(stopAll);

describe('how the web engine paints on a display whose OpenGL runs on the processor', () => {
  it.each([
    ['the environment says nothing: on the processor', undefined, '1'],
    ["the user's own choice stands", '0', '0'],
  ])('%s', async (_, userSetting, expected) => {
    const profile = makeProfile('painting');
    if (userSetting === undefined) Reflect.deleteProperty(profile.env, VARIABLE);
    else profile.env[VARIABLE] = userSetting;
    const running = await startApp(profile);
    // Drawn without the engine's compositor (hardware acceleration "never"), the canvas on the
    // processor, whoever chose how the engine paints.
    expect(running.app.stdout).toContain('shotmarkPainting: acceleration never, canvas off');
    const settings = webProcessSettings(running.app.pid);
    expect(settings.length).toBeGreaterThan(0);
    expect(new Set(settings)).toEqual(new Set([expected]));
    const look = await waitForPage<{
      mark: string | null;
      movingLayers: string | null;
      blurs: string[];
      glowAnimation: string;
    }>(
      running,
      `const panels = [...document.querySelectorAll('.empty-state__panel, .theme-switcher')];
       // The glow layer joins once the first screen has been drawn.
       const glow = document.querySelector('.app-ambient');
       if (panels.length < 2 || !glow) return null;
       return {
         mark: document.documentElement.getAttribute('data-compositing'),
         movingLayers: document.documentElement.dataset.movingLayers ?? null,
         blurs: panels.map((panel) => {
           const style = getComputedStyle(panel);
           return style.backdropFilter || style.webkitBackdropFilter;
         }),
         glowAnimation: getComputedStyle(glow, '::before').animationName,
       };`,
    );
    expect(look).toEqual({
      mark: 'processor',
      // WebKit would put every card above an animated layer on a layer of its own.
      movingLayers: null,
      blurs: ['none', 'none'],
      glowAnimation: 'none',
    });
    expect(await quitApp(running)).toBe(0);
  });

  it('the "future" glows rest midway along their drift', async () => {
    const running = await startApp(makeProfile('painting-rest'));
    // The theme switcher's "Future" button, pressed from the page (the window need not have focus).
    await waitForPage(
      running,
      `const future = [...document.querySelectorAll('.theme-switcher button')].find(
         (button) => button.textContent === 'Future',
       );
       future?.click();
       return !!future;`,
    );
    const glows = await waitForPage<string[][]>(
      running,
      `const glow = document.querySelector('.theme--future .app-ambient');
       return glow && ['::before', '::after'].map((part) => {
         const style = getComputedStyle(glow, part);
         return [style.animationName, style.transform];
       });`,
    );
    // Where the drift would have taken them halfway (a transform), without an animation.
    expect(glows).toEqual([
      ['none', expect.stringMatching(/^matrix\(1\.02, 0, 0, 1\.02, /)],
      ['none', expect.stringMatching(/^matrix\(1, 0, 0, 1, -/)],
    ]);
    expect(await quitApp(running)).toBe(0);
  });

  it('a playing song moves the clock and the playhead on every other display frame at most', async () => {
    const running = await startApp(makeProfile('painting-pace'));
    await running.channel.run(CHOOSE_SONG('pace.wav', makeWav({ seconds: 8 })));
    await waitForPage(running, `return !!document.querySelector('.transport__play');`, 20_000);
    // Focused, WebKit runs animation frames at the display's 60 a second.
    await focusWindow(running.windowId);
    const gaps = await running.channel.run<number[]>(
      `const play = document.querySelector('.transport__play');
       const audio = document.querySelector('audio');
       play.click();
       while (audio.paused || audio.currentTime === 0) {
         await new Promise((resolve) => setTimeout(resolve, 50));
       }
       const shown = () => document.querySelector('.transport__clock').getAttribute('aria-label');
       const changes = [];
       let last = shown();
       await new Promise((resolve) => {
         const step = (at) => {
           if (shown() !== last) {
             last = shown();
             changes.push(at);
           }
           if (changes.length < 20) requestAnimationFrame(step);
           else resolve();
         };
         requestAnimationFrame(step);
       });
       play.click();
       return changes.slice(1).map((at, i) => at - changes[i]);`,
    );
    // 30 pictures a second: no two within one 60 Hz frame of each other, whatever the frames.
    expect(Math.min(...gaps)).toBeGreaterThan(20);
    expect(await quitApp(running)).toBe(0);
  });
});
