import { afterEach, describe, expect, it } from 'vitest';
import { realisticBoard } from '../support/realisticBoard';
import { READ_WORK_AREA_VIEW, type WorkAreaView } from '../support/workArea';
import { stopAll } from './support/app-process';
import { startWithBoard } from './support/board-app';
import { pageToScreen, quitApp, waitForPage, type RunningApp } from './support/launch';
import { focusWindow, pressKeys, sleep, x11Tool } from './support/x11';

/**
 * The real mouse wheel in the desktop window: X button 4 / 5 clicks with Ctrl held, sent by
 * xdotool over the band, zoom the band in time around the pointer (and the engine's own page
 * zoom stays out of it); Ctrl+0 shows the whole song again.
 */
const board = realisticBoard(25);

afterEach(stopAll);

/** Page script: from now on records every wheel event that reaches the page. */
const RECORD_WHEELS = `
  window.hostE2eWheels = [];
  addEventListener('wheel', (event) => {
    window.hostE2eWheels.push({ ctrl: event.ctrlKey, deltaY: event.deltaY, deltaMode: event.deltaMode, x: event.clientX });
  }, { capture: true, passive: true });
  return true;`;

interface Wheel {
  ctrl: boolean;
  deltaY: number;
  deltaMode: number;
  x: number;
}

/** The song time under a page x, as the page maps the pointer over its area. */
const timeAt = (a: WorkAreaView, x: number) => a.start + ((x - a.left) / a.width) * a.span;

/**
 * `notches` real wheel clicks (button 4 turns up, 5 down) with Ctrl held, at page point (x, y);
 * waits until the page has received them all and drawn the frame after, and returns them.
 */
async function ctrlWheel(
  running: RunningApp,
  x: number,
  y: number,
  button: 4 | 5,
  notches: number,
): Promise<Wheel[]> {
  const seen = await running.channel.run<number>('return window.hostE2eWheels.length;');
  const point = await pageToScreen(running, x, y);
  await focusWindow(running.windowId);
  await x11Tool('xdotool', ['mousemove', String(point.x), String(point.y)]);
  await sleep(100);
  await x11Tool('xdotool', [
    'keydown',
    'ctrl',
    'click',
    '--repeat',
    String(notches),
    '--delay',
    '80',
    String(button),
    'keyup',
    'ctrl',
  ]);
  await waitForPage(running, `return window.hostE2eWheels.length >= ${seen + notches};`, 10_000);
  await running.channel.run(
    'await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return true;',
  );
  return running.channel.run<Wheel[]>(`return window.hostE2eWheels.slice(${seen});`);
}

describe('zooming the band with the real wheel', () => {
  it('Ctrl+wheel zooms in and out around the pointer; Ctrl+0 shows the whole song', async () => {
    const running = await startWithBoard('zoom', board);
    await waitForPage(running, `return !!document.querySelector('.workspace__svg[style*="width"]');`, 20_000);
    await running.channel.run(RECORD_WHEELS);

    const whole = await running.channel.run<WorkAreaView>(READ_WORK_AREA_VIEW);
    expect([whole.start, whole.span]).toEqual([0, board.durationSeconds]);
    // A whole pixel, as the pointer stands on whole pixels of the screen.
    const x = Math.round(whole.left + whole.width * 0.3);
    const pointed = timeAt(whole, x);

    const upward = await ctrlWheel(running, x, whole.bandMiddle, 4, 3);
    // Each click reaches the page as one wheel upward with Ctrl, at the pointer.
    expect(upward.map((w) => ({ ctrl: w.ctrl, up: w.deltaY < 0, x: w.x }))).toEqual(
      upward.map(() => ({ ctrl: true, up: true, x })),
    );
    const zoomed = await running.channel.run<WorkAreaView>(READ_WORK_AREA_VIEW);
    expect(zoomed.span).toBeLessThan(whole.span);
    // The song time under the pointer stays within a pixel of the zoomed band.
    expect(Math.abs(timeAt(zoomed, x) - pointed)).toBeLessThanOrEqual(zoomed.span / zoomed.width);

    await ctrlWheel(running, x, whole.bandMiddle, 5, 1);
    const back = await running.channel.run<WorkAreaView>(READ_WORK_AREA_VIEW);
    expect(back.span).toBeGreaterThan(zoomed.span);
    expect(back.span).toBeLessThan(whole.span);
    expect(Math.abs(timeAt(back, x) - pointed)).toBeLessThanOrEqual(back.span / back.width);
    // The engine's own zoom of the page did not run.
    expect(back.innerWidth).toBe(whole.innerWidth);

    await pressKeys(running.windowId, 'ctrl+0');
    await waitForPage(
      running,
      `const a = document.querySelector('.workspace').dataset;
       return Number(a.viewStart) === 0 && Number(a.viewSpan) === ${board.durationSeconds};`,
      5000,
    );
    expect(await quitApp(running)).toBe(0);
  });
});
