import type { RunningApp } from '../../tests/e2e/host/support/launch';
import { focusWindow, sleep } from '../../tests/e2e/host/support/x11';

/**
 * Focuses the desktop app's window and waits until its restored board has been drawn: WebKitGTK
 * runs animation frames about once a second until its window has had the focus, and a slow
 * engine draws a restored board over several seconds, so this waits until two animation frames
 * in a row come within 100 ms of each other, and half a second more.
 */
export async function focusAndSettle(running: RunningApp): Promise<void> {
  await focusWindow(running.windowId);
  await running.channel.run(
    `const until = performance.now() + 120000;
     while (performance.now() < until) {
       const from = performance.now();
       await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
       if (performance.now() - from < 100) return true;
     }
     return false;`,
    130_000,
  );
  await sleep(500);
}

/**
 * Page-script statements: press Play, wait until the song is running (an error after 10 s), and
 * let the first frames of playback settle for half a second. They leave `play` (the Play
 * button) and `audio` (the player) defined for the statements that follow.
 */
export const START_PLAYING = `
  const play = document.querySelector('.transport__play');
  const audio = document.querySelector('audio');
  play.click();
  const started = performance.now();
  while (audio.paused || audio.currentTime === 0) {
    if (performance.now() - started > 10000) throw new Error('the song did not start');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await new Promise((resolve) => setTimeout(resolve, 500));`;
