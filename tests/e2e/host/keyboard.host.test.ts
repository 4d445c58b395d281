import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { pageToScreen, quitApp, startApp, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';
import { clickAt, isViewable, pressKeys, sleep, typeText, windowGeometry } from './support/x11';

/** Page script: records every keydown the page receives. */
const RECORD_KEYS = `
  window.__hostE2eKeys = [];
  addEventListener('keydown', (event) => window.__hostE2eKeys.push(event.code), true);
  return true;`;

/** Page script: a text field over the page at a fixed spot; returns its centre. */
const ADD_FIELD = `
  const field = document.createElement('input');
  field.id = 'host-e2e-field';
  field.style.cssText =
    'position:fixed;left:120px;top:140px;width:320px;height:40px;z-index:2147483647;font-size:18px';
  document.body.append(field);
  const box = field.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`;

const FIELD_VALUE = `return document.getElementById('host-e2e-field').value;`;
const FIELD_FOCUSED = `return document.activeElement === document.getElementById('host-e2e-field');`;

/** What `body` returns once it returns `expected`, or its last answer after a few seconds. */
async function pageValue<T>(running: RunningApp, body: string, expected: T): Promise<T> {
  const deadline = Date.now() + 5000;
  for (;;) {
    const value = await running.channel.run<T>(body);
    if (value === expected || Date.now() > deadline) return value;
    await sleep(100);
  }
}

describe('keyboard in the page (test build, real X key events)', () => {
  let running: RunningApp;

  beforeAll(async () => {
    running = await startApp(makeProfile('keyboard'));
    await running.channel.run(RECORD_KEYS);
  });
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('Space reaches the page and triggers no menu item', async () => {
    const before = await windowGeometry(running.windowId);
    // Focus the web view with a click on the page's bottom-left corner, away from any control.
    const corner = await pageToScreen(running, 6, running.loaded.innerHeight - 6);
    await clickAt(running.windowId, corner.x, corner.y);
    await pressKeys(running.windowId, 'space');
    await sleep(1000);
    expect(running.app.isRunning).toBe(true);
    expect(await isViewable(running.windowId)).toBe(true);
    expect(await windowGeometry(running.windowId)).toEqual(before);
    // On a loaded machine the key may reach the page after that second.
    expect(
      await pageValue(running, `return window.__hostE2eKeys.includes('Space');`, true),
    ).toBe(true);
  });

  it('has no page zoom shortcuts', async () => {
    const widths: number[] = [];
    // Each key is checked on its own: a zoom in followed by a reset would look like nothing.
    for (const keys of ['ctrl+plus', 'ctrl+equal', 'ctrl+minus']) {
      await pressKeys(running.windowId, keys);
      await sleep(500);
      widths.push(await running.channel.run<number>('return innerWidth;'));
    }
    expect(widths).toEqual([1600, 1600, 1600]);
  });

  it('typing, Ctrl+A / C / X / V, Ctrl+Z and Shift+Ctrl+Z act on the focused text field', async () => {
    const centre = await running.channel.run<{ x: number; y: number }>(ADD_FIELD);
    const point = await pageToScreen(running, centre.x, centre.y);
    await clickAt(running.windowId, point.x, point.y);
    // The first pointer press of a fresh web process can take a moment to arrive.
    expect(await pageValue(running, FIELD_FOCUSED, true)).toBe(true);
    await typeText('hello');
    const steps: [string[], string][] = [
      [[], 'hello'],
      [['ctrl+a', 'ctrl+c', 'End', 'ctrl+v'], 'hellohello'],
      [['ctrl+a', 'ctrl+x'], ''],
      [['ctrl+z'], 'hellohello'],
      [['shift+ctrl+z'], ''],
      [['ctrl+v', 'ctrl+v'], 'hellohellohellohello'],
    ];
    const seen: string[] = [];
    for (const [keys, expected] of steps) {
      if (keys.length > 0) await pressKeys(running.windowId, ...keys);
      seen.push(await pageValue(running, FIELD_VALUE, expected));
    }
    expect(seen).toEqual(steps.map(([, value]) => value));
  });
});
