import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp } from './support/launch';
import { REPO_ROOT } from './support/paths';
import { makeProfile } from './support/profile';
import { captureWindow, pressKeys, sleep, waitForWindowsTitled } from './support/x11';

afterEach(() => stopAll());

describe('the About window', () => {
  it('opens from the application menu and leaves the main window taking Ctrl+Q', async () => {
    const running = await startApp(makeProfile('about'));
    // F10 opens the menu bar's first menu, the application menu, whose first item is About.
    await pressKeys(running.windowId, 'F10');
    await sleep(500);
    await pressKeys(running.windowId, 'Return');
    const [about] = await waitForWindowsTitled(
      '^About Shotmark$',
      'About Shotmark',
      running.app.pid,
      10_000,
    );
    // A picture for the reader (test-output/host/about.png), once the window has drawn.
    await sleep(1500);
    const shots = join(REPO_ROOT, 'test-output', 'host');
    mkdirSync(shots, { recursive: true });
    await captureWindow(about!, join(shots, 'about.png'));
    expect(await quitApp(running)).toBe(0);
  });
});
